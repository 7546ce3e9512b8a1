-- The shared tallies of Zelvora on PostgreSQL, version 2. Run by an administrator (psql -d
-- zelvora -f shared-tally.sql, as the database's owner) before the first window connects, and
-- again to upgrade a version-1 server: the program itself runs it only where its own role may
-- (a one-person set-up whose role owns the database).
-- Operators need only the role zelvora_operator: EXECUTE on zelvora.record_event, SELECT on
-- zelvora.tally_counts and zelvora.schema_version; no role of an operator can change or
-- delete a row directly.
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
-- until its first call after the upgrade) and the highest event number it has sent.
CREATE TABLE IF NOT EXISTS zelvora.clients (
    client uuid PRIMARY KEY,
    tally text NOT NULL,
    first_seen timestamptz NOT NULL DEFAULT now(),
    last_sequence bigint NOT NULL DEFAULT 0
);
ALTER TABLE zelvora.clients ADD COLUMN IF NOT EXISTS owner name;

-- Every event once, by its id: an event sent again has the same id and is not applied again.
CREATE TABLE IF NOT EXISTS zelvora.events (
    event_id uuid NOT NULL UNIQUE,
    client uuid NOT NULL REFERENCES zelvora.clients,
    sequence bigint NOT NULL,
    a bigint NOT NULL,
    b bigint NOT NULL,
    c bigint NOT NULL,
    d bigint NOT NULL,
    recorded timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (client, sequence)
);

CREATE TABLE IF NOT EXISTS zelvora.counts (
    tally text NOT NULL,
    letter char(1) NOT NULL CHECK (letter IN ('A', 'B', 'C', 'D')),
    client uuid NOT NULL REFERENCES zelvora.clients,
    count bigint NOT NULL,
    PRIMARY KEY (tally, letter, client)
);

-- Version 1 returned a boolean.
DROP FUNCTION IF EXISTS zelvora.record_event(uuid, uuid, text, bigint, bigint, bigint, bigint,
                                             bigint);

-- Records one event and its increments in one transaction, exactly once by its id. Returns
-- what became of it, never raising for a refusal (the program would send it again for ever):
--   'recorded'     new, and applied; every window listening on zelvora_tallies hears the
--                  tally's name
--   'known'        the server holds this event id already: sent again, nothing changes
--   'clash'        a new id at a (client, sequence) the server holds: the file was restored
--                  from a backup, or copied at the same path on another machine
--   'foreign'      the client belongs to another role
--   'other_tally'  the client belongs to another tally
--   'below_zero'   a count of this client would go below 0
--   'out_of_range' a count of this client would pass the 64-bit range
--   'long_name'    the tally's name is longer than 200 characters
CREATE FUNCTION zelvora.record_event(p_event uuid, p_client uuid, p_tally text,
                                     p_sequence bigint, p_a bigint, p_b bigint, p_c bigint,
                                     p_d bigint)
    RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = zelvora, pg_temp
AS $$
DECLARE
    v_tally text;
    v_owner name;
    v_counts numeric[];
BEGIN
    IF EXISTS (SELECT 1 FROM events WHERE event_id = p_event) THEN
        RETURN 'known';
    END IF;
    IF char_length(p_tally) > 200 THEN
        RETURN 'long_name';
    END IF;
    -- The client's row is locked until the commit: its calls run one after another. A new
    -- client's row is made only for an event it may record.
    SELECT tally, owner INTO v_tally, v_owner FROM clients WHERE client = p_client FOR UPDATE;
    IF NOT FOUND THEN
        IF least(p_a, p_b, p_c, p_d) < 0 THEN
            RETURN 'below_zero';
        END IF;
        INSERT INTO clients (client, tally, owner) VALUES (p_client, p_tally, session_user)
            ON CONFLICT (client) DO NOTHING;
        SELECT tally, owner INTO v_tally, v_owner FROM clients WHERE client = p_client
            FOR UPDATE;
    END IF;
    IF v_tally <> p_tally THEN
        RETURN 'other_tally';
    END IF;
    IF v_owner IS NULL THEN
        UPDATE clients SET owner = session_user WHERE client = p_client;
    ELSIF v_owner <> session_user THEN
        RETURN 'foreign';
    END IF;
    IF EXISTS (SELECT 1 FROM events WHERE client = p_client AND sequence = p_sequence) THEN
        RETURN 'clash';
    END IF;
    SELECT ARRAY[coalesce(sum(count) FILTER (WHERE letter = 'A'), 0) + p_a,
                 coalesce(sum(count) FILTER (WHERE letter = 'B'), 0) + p_b,
                 coalesce(sum(count) FILTER (WHERE letter = 'C'), 0) + p_c,
                 coalesce(sum(count) FILTER (WHERE letter = 'D'), 0) + p_d]
        INTO v_counts FROM counts WHERE tally = p_tally AND client = p_client;
    IF least(v_counts[1], v_counts[2], v_counts[3], v_counts[4]) < 0 THEN
        RETURN 'below_zero';
    END IF;
    IF greatest(v_counts[1], v_counts[2], v_counts[3], v_counts[4]) > 9223372036854775807 THEN
        RETURN 'out_of_range';
    END IF;
    INSERT INTO events (event_id, client, sequence, a, b, c, d)
        VALUES (p_event, p_client, p_sequence, p_a, p_b, p_c, p_d)
        ON CONFLICT (event_id) DO NOTHING;
    IF NOT FOUND THEN
        RETURN 'known';
    END IF;
    INSERT INTO counts (tally, letter, client, count)
        VALUES (p_tally, 'A', p_client, p_a), (p_tally, 'B', p_client, p_b),
               (p_tally, 'C', p_client, p_c), (p_tally, 'D', p_client, p_d)
        ON CONFLICT (tally, letter, client) DO UPDATE SET count = counts.count + EXCLUDED.count;
    UPDATE clients SET last_sequence = greatest(last_sequence, p_sequence)
        WHERE client = p_client;
    PERFORM pg_notify('zelvora_tallies', p_tally);
    RETURN 'recorded';
END
$$;

-- Each client's counts and last event number, per tally.
CREATE OR REPLACE VIEW zelvora.tally_counts AS
    SELECT clients.tally, clients.client, clients.last_sequence,
           coalesce(sum(counts.count) FILTER (WHERE counts.letter = 'A'), 0)::bigint AS a,
           coalesce(sum(counts.count) FILTER (WHERE counts.letter = 'B'), 0)::bigint AS b,
           coalesce(sum(counts.count) FILTER (WHERE counts.letter = 'C'), 0)::bigint AS c,
           coalesce(sum(counts.count) FILTER (WHERE counts.letter = 'D'), 0)::bigint AS d
    FROM zelvora.clients LEFT JOIN zelvora.counts ON counts.client = clients.client
    GROUP BY clients.tally, clients.client, clients.last_sequence;

REVOKE ALL ON ALL TABLES IN SCHEMA zelvora FROM PUBLIC;
REVOKE ALL ON FUNCTION zelvora.record_event(uuid, uuid, text, bigint, bigint, bigint, bigint,
                                            bigint) FROM PUBLIC;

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
