-- The shared tallies of Zelvora on PostgreSQL, version 1. Run by the program on first use when
-- the schema is missing, or by an administrator ahead of it (psql -f shared-tally.sql).
-- Operators need only the role zelvora_operator: EXECUTE on zelvora.record_event and SELECT
-- on zelvora.tally_counts; no role of an operator can change or delete a row directly.
BEGIN;
SELECT pg_advisory_xact_lock(7336201);

CREATE SCHEMA IF NOT EXISTS zelvora;

CREATE TABLE IF NOT EXISTS zelvora.schema_version (
    version integer NOT NULL
);
INSERT INTO zelvora.schema_version (version)
    SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM zelvora.schema_version);

-- One row per tally file on one machine and path: the tally it belongs to and the highest
-- event number it has sent.
CREATE TABLE IF NOT EXISTS zelvora.clients (
    client uuid PRIMARY KEY,
    tally text NOT NULL,
    first_seen timestamptz NOT NULL DEFAULT now(),
    last_sequence bigint NOT NULL DEFAULT 0
);

-- Every event once: a retried event has the same id and is not applied again.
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

-- Records one event and its increments in one transaction, exactly once; true when it was
-- new. Every window listening on zelvora_tallies hears the tally's name.
CREATE OR REPLACE FUNCTION zelvora.record_event(p_event uuid, p_client uuid, p_tally text,
                                                p_sequence bigint, p_a bigint, p_b bigint,
                                                p_c bigint, p_d bigint)
    RETURNS boolean
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = zelvora, pg_temp
AS $$
BEGIN
    INSERT INTO clients (client, tally) VALUES (p_client, p_tally)
        ON CONFLICT (client) DO NOTHING;
    IF (SELECT tally FROM clients WHERE client = p_client) <> p_tally THEN
        RAISE EXCEPTION 'client % belongs to another tally', p_client;
    END IF;
    INSERT INTO events (event_id, client, sequence, a, b, c, d)
        VALUES (p_event, p_client, p_sequence, p_a, p_b, p_c, p_d)
        ON CONFLICT DO NOTHING;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    INSERT INTO counts (tally, letter, client, count)
        VALUES (p_tally, 'A', p_client, p_a), (p_tally, 'B', p_client, p_b),
               (p_tally, 'C', p_client, p_c), (p_tally, 'D', p_client, p_d)
        ON CONFLICT (tally, letter, client) DO UPDATE SET count = counts.count + EXCLUDED.count;
    UPDATE clients SET last_sequence = greatest(last_sequence, p_sequence)
        WHERE client = p_client;
    PERFORM pg_notify('zelvora_tallies', p_tally);
    RETURN true;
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

-- The operators' role, where the account running this may make roles.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zelvora_operator') THEN
        CREATE ROLE zelvora_operator NOLOGIN;
    END IF;
    GRANT USAGE ON SCHEMA zelvora TO zelvora_operator;
    GRANT EXECUTE ON FUNCTION zelvora.record_event(uuid, uuid, text, bigint, bigint, bigint,
                                                   bigint, bigint) TO zelvora_operator;
    GRANT SELECT ON zelvora.tally_counts TO zelvora_operator;
EXCEPTION WHEN insufficient_privilege THEN
    RAISE NOTICE 'zelvora_operator not made: the administrator grants the operators'' roles';
END
$$;

COMMIT;
