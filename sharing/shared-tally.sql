-- The shared tallies of Zelvora on PostgreSQL, version 2. Run by an administrator (psql -d
-- zelvora -f shared-tally.sql, as the database's owner) before the first window connects, and
-- again to upgrade a version-1 server: the program itself runs it only where its own role may
-- (a one-person set-up whose role owns the database).
-- Operators need only the role zelvora_operator: EXECUTE on zelvora.record_event, SELECT on
-- zelvora.tally_counts and zelvora.schema_version; no role of an operator can change or
-- delete a row directly, nor read the client ids of another role's files. The administrator
-- alone gives a client of version 1 its owner (zelvora.assign_owner, assign_tally_owner).
BEGIN;
SELECT pg_advisory_xact_lock(7336201);

CREATE SCHEMA IF NOT EXISTS zelvora;

CREATE TABLE IF NOT EXISTS zelvora.schema_version (
    version integer NOT NULL
);
INSERT INTO zelvora.schema_version (version)
    SELECT 2 WHERE NOT EXISTS (SELECT 1 FROM zelvora.schema_version);
UPDATE zelvora.schema_version SET version = 2 WHERE version < 2;

-- One row per tally file on one machine and path: the tally it belongs to, the role that
-- first sent its events (the only one that may send more; empty for a client of version 1
-- until its first call after the upgrade), the highest event number it has sent, and its
-- counts of A to D.
CREATE TABLE IF NOT EXISTS zelvora.clients (
    client uuid PRIMARY KEY,
    tally text NOT NULL,
    first_seen timestamptz NOT NULL DEFAULT now(),
    last_sequence bigint NOT NULL DEFAULT 0
);
ALTER TABLE zelvora.clients ADD COLUMN IF NOT EXISTS owner name,
    ADD COLUMN IF NOT EXISTS a bigint NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS b bigint NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c bigint NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS d bigint NOT NULL DEFAULT 0;

-- Every event once, by its id: an event sent again has the same id and is not applied again.
CREATE TABLE IF NOT EXISTS zelvora.events (
    event_id uuid NOT NULL UNIQUE,
    client uuid NOT NULL,
    sequence bigint NOT NULL,
    a bigint NOT NULL,
    b bigint NOT NULL,
    c bigint NOT NULL,
    d bigint NOT NULL,
    recorded timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (client, sequence)
);

-- Only record_event writes events, always with its client's row: no reference is checked.
ALTER TABLE zelvora.events DROP CONSTRAINT IF EXISTS events_client_fkey;

-- Version 1 kept the counts in a table of four rows per client, which each event updated:
-- they move to the client's row.
DROP VIEW IF EXISTS zelvora.tally_counts;
DO $$
BEGIN
    IF to_regclass('zelvora.counts') IS NOT NULL THEN
        UPDATE zelvora.clients SET
            a = coalesce((SELECT sum(count) FROM zelvora.counts
                          WHERE counts.client = clients.client AND letter = 'A'), 0),
            b = coalesce((SELECT sum(count) FROM zelvora.counts
                          WHERE counts.client = clients.client AND letter = 'B'), 0),
            c = coalesce((SELECT sum(count) FROM zelvora.counts
                          WHERE counts.client = clients.client AND letter = 'C'), 0),
            d = coalesce((SELECT sum(count) FROM zelvora.counts
                          WHERE counts.client = clients.client AND letter = 'D'), 0);
        DROP TABLE zelvora.counts;
    END IF;
END
$$;

-- When each tally's windows were last notified. A NOTIFY makes the commits that send one wait
-- for each other, so a tally is notified at most every 5 ms; the windows read its totals once
-- more 100 ms after a notification, which takes in the commits whose notification was saved.
CREATE TABLE IF NOT EXISTS zelvora.notified (
    tally text PRIMARY KEY,
    at timestamptz NOT NULL
);

-- Version 1 returned a boolean.
DROP FUNCTION IF EXISTS zelvora.record_event(uuid, uuid, text, bigint, bigint, bigint, bigint,
                                             bigint);

-- Records one event and its increments in one transaction, exactly once by its id. Returns
-- what became of it, never raising for a refusal (the program would send it again for ever):
--   'recorded'     new, and applied; every window listening on zelvora_tallies hears the
--                  tally's name
--   'known'        the server holds this event id already, under whatever client: sent
--                  again (or by a copy of the file that sent it), nothing changes
--   'clash'        a new id at a (client, sequence) the server holds: the file was restored
--                  from a backup, or copied at the same path on another machine
--   'foreign'      the client belongs to another role
--   'other_tally'  the client belongs to another tally
--   'below_zero'   a count of this client would go below 0
--   'out_of_range' a count of this client would pass 2,147,483,647, what a tally file can
--                  hold: so no tally's total can pass the 64-bit range, however many clients
--                  it has
--   'long_name'    the tally's name is longer than 200 characters
--   'bad_name'     the tally's name is empty or holds a control character (the program's own
--                  rule for names: 1 to 200 characters, none of them a control character)
--   'unowned'      a client of a version-1 server that the administrator has not given an
--                  owner yet (see assign_owner): kept, and sent again later
--   'busy'         the client's row stayed locked for the lock time-out (2 s): send it again
--                  later (the usual path raises lock_not_available, 55P03, instead, which the
--                  program takes alike: catching it there would cost every event a
--                  subtransaction)
-- The owner of a client is judged before its row is locked, so no role's call ever locks, and
-- so holds up, the row of another role's client.
CREATE FUNCTION zelvora.record_event(p_event uuid, p_client uuid, p_tally text,
                                     p_sequence bigint, p_a bigint, p_b bigint, p_c bigint,
                                     p_d bigint)
    RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = zelvora, pg_temp
    SET lock_timeout = '2s'
AS $$
DECLARE
    v_client zelvora.clients%ROWTYPE;
    v_notified timestamptz;
BEGIN
    IF char_length(p_tally) > 200 THEN
        RETURN 'long_name';
    END IF;
    IF p_tally = '' OR p_tally ~ '[\x01-\x1f\x7f-\x9f]' THEN
        RETURN 'bad_name';
    END IF;
    -- The usual event, its client's next within its counts: one update and one insert.
    UPDATE clients SET a = a + p_a, b = b + p_b, c = c + p_c, d = d + p_d,
                       last_sequence = p_sequence
        WHERE client = p_client AND tally = p_tally AND owner = session_user
          AND last_sequence < p_sequence
          -- Counts are never negative, so neither bound can overflow.
          AND p_a BETWEEN -a AND 2147483647 - a
          AND p_b BETWEEN -b AND 2147483647 - b
          AND p_c BETWEEN -c AND 2147483647 - c
          AND p_d BETWEEN -d AND 2147483647 - d;
    IF NOT FOUND THEN
        -- Anything else: why not, or a client's first event (new, or of version 1). An event
        -- the server holds is one answer, whoever sends it again; another role's client is
        -- answered from what this call sees, without a lock.
        IF EXISTS (SELECT 1 FROM events WHERE event_id = p_event) THEN
            RETURN 'known';
        END IF;
        SELECT * INTO v_client FROM clients WHERE client = p_client;
        IF FOUND AND v_client.owner IS NOT NULL AND v_client.owner <> session_user THEN
            RETURN 'foreign';
        END IF;
        BEGIN
            SELECT * INTO v_client FROM clients WHERE client = p_client FOR UPDATE;
            IF NOT FOUND THEN
                IF least(p_a, p_b, p_c, p_d) < 0 THEN
                    RETURN 'below_zero';
                END IF;
                -- The client's row is locked until the commit: its calls run one after another.
                INSERT INTO clients (client, tally, owner)
                    VALUES (p_client, p_tally, session_user)
                    ON CONFLICT (client) DO NOTHING;
                SELECT * INTO v_client FROM clients WHERE client = p_client FOR UPDATE;
            END IF;
        EXCEPTION WHEN lock_not_available THEN
            RETURN 'busy';
        END;
        IF v_client.owner IS NULL THEN
            RETURN 'unowned';
        END IF;
        IF v_client.owner <> session_user THEN
            RETURN 'foreign';
        END IF;
        IF v_client.tally <> p_tally THEN
            RETURN 'other_tally';
        END IF;
        -- Only a number the client has used can be an event the server holds, or a clash.
        IF p_sequence <= v_client.last_sequence THEN
            IF EXISTS (SELECT 1 FROM events WHERE event_id = p_event) THEN
                RETURN 'known';
            END IF;
            IF EXISTS (SELECT 1 FROM events WHERE client = p_client AND sequence = p_sequence)
            THEN
                RETURN 'clash';
            END IF;
        END IF;
        IF p_a < -v_client.a OR p_b < -v_client.b OR p_c < -v_client.c OR p_d < -v_client.d
        THEN
            RETURN 'below_zero';
        END IF;
        IF p_a > 2147483647 - v_client.a OR p_b > 2147483647 - v_client.b
           OR p_c > 2147483647 - v_client.c OR p_d > 2147483647 - v_client.d
        THEN
            RETURN 'out_of_range';
        END IF;
        UPDATE clients SET a = a + p_a, b = b + p_b, c = c + p_c, d = d + p_d,
                           last_sequence = greatest(last_sequence, p_sequence)
            WHERE client = p_client;
    END IF;
    INSERT INTO events (event_id, client, sequence, a, b, c, d)
        VALUES (p_event, p_client, p_sequence, p_a, p_b, p_c, p_d)
        ON CONFLICT (event_id) DO NOTHING;
    IF NOT FOUND THEN
        -- The id of an event the server holds, at a number its client never used for it:
        -- only a forged call; the error undoes the update.
        RAISE EXCEPTION 'event % is held already, at another number', p_event;
    END IF;
    -- The turn to notify is taken without waiting: a call that finds the row locked leaves it
    -- to the one that holds it.
    SELECT at INTO v_notified FROM notified WHERE tally = p_tally;
    IF NOT FOUND THEN
        INSERT INTO notified VALUES (p_tally, clock_timestamp()) ON CONFLICT (tally) DO NOTHING;
        IF FOUND THEN
            PERFORM pg_notify('zelvora_tallies', p_tally);
        END IF;
    ELSIF v_notified < clock_timestamp() - interval '5 milliseconds' THEN
        PERFORM 1 FROM notified WHERE tally = p_tally FOR UPDATE SKIP LOCKED;
        IF FOUND THEN
            UPDATE notified SET at = clock_timestamp() WHERE tally = p_tally;
            PERFORM pg_notify('zelvora_tallies', p_tally);
        END IF;
    END IF;
    RETURN 'recorded';
END
$$;

-- Each client's counts, per tally; its id and last event number for its own role only, so that
-- no operator learns the ids of another's files.
CREATE VIEW zelvora.tally_counts AS
    SELECT tally,
           CASE WHEN owner = session_user THEN client END AS client,
           CASE WHEN owner = session_user THEN last_sequence END AS last_sequence,
           a, b, c, d
        FROM zelvora.clients;

-- The administrator's: gives a client of a version-1 server (one without an owner) to a role,
-- or every such client of a tally; the number of clients given. A client with an owner keeps
-- it.
CREATE OR REPLACE FUNCTION zelvora.assign_owner(p_client uuid, p_owner name)
    RETURNS integer LANGUAGE sql SET search_path = zelvora, pg_temp
AS $$
    WITH given AS (UPDATE clients SET owner = p_owner
                   WHERE client = p_client AND owner IS NULL RETURNING 1)
    SELECT count(*)::integer FROM given;
$$;
CREATE OR REPLACE FUNCTION zelvora.assign_tally_owner(p_tally text, p_owner name)
    RETURNS integer LANGUAGE sql SET search_path = zelvora, pg_temp
AS $$
    WITH given AS (UPDATE clients SET owner = p_owner
                   WHERE tally = p_tally AND owner IS NULL RETURNING 1)
    SELECT count(*)::integer FROM given;
$$;

REVOKE ALL ON ALL TABLES IN SCHEMA zelvora FROM PUBLIC;
REVOKE ALL ON FUNCTION zelvora.record_event(uuid, uuid, text, bigint, bigint, bigint, bigint,
                                            bigint) FROM PUBLIC;
REVOKE ALL ON FUNCTION zelvora.assign_owner(uuid, name), zelvora.assign_tally_owner(text, name)
    FROM PUBLIC;

-- The operators' role, where the account running this may make roles; what it may read and
-- call, where the account may grant it.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zelvora_operator') THEN
        CREATE ROLE zelvora_operator NOLOGIN;
    END IF;
    GRANT USAGE ON SCHEMA zelvora TO zelvora_operator;
    GRANT EXECUTE ON FUNCTION zelvora.record_event(uuid, uuid, text, bigint, bigint, bigint,
                                                   bigint, bigint) TO zelvora_operator;
    GRANT SELECT ON zelvora.tally_counts, zelvora.schema_version TO zelvora_operator;
EXCEPTION WHEN insufficient_privilege THEN
    RAISE NOTICE 'zelvora_operator not made: the administrator grants the operators'' roles';
END
$$;

COMMIT;
