"""The shared tally's server as the README sets it up, driven as its operators' roles call it:
exactly once by event id, a clash said and not dropped, counts that no operator can forge or
lower, and what an operator may read and may not change."""

import os
import subprocess
import sys
import time
import unittest
import uuid

from postgres_server import PostgresServer, SCRIPT
import test_runner

CLIENT = "5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a"


class SharedServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PostgresServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.server.sql("DROP SCHEMA IF EXISTS zelvora CASCADE")
        self.server.make_schema()

    def as_operator(self, statement, role="operator", check=True):
        """What statement gives when the operator's role runs it over TCP with its password."""
        service = {"operator": "office", "operator2": "office2"}[role]
        result = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                                 "-c", statement], env=dict(os.environ, PGSERVICE=service,
                                                            **self.server.env),
                                capture_output=True, text=True, timeout=60, check=False)
        if check and result.returncode != 0:
            raise AssertionError(result.stderr)
        return result

    def record(self, sequence, counts, event=None, client=CLIENT, tally="第1题",
               role="operator"):
        event = event or str(uuid.uuid4())
        a, b, c, d = counts
        return self.as_operator(
            f"SELECT zelvora.record_event('{event}', '{client}', '{tally}', {sequence}, "
            f"{a}, {b}, {c}, {d})", role).stdout.strip()

    def counts(self, client=CLIENT):
        rows = self.server.sql(f"SELECT a, b, c, d FROM zelvora.clients "
                               f"WHERE client = '{client}'")
        return [int(value) for value in rows[0]] if rows else None

    def test_each_event_once_by_its_id(self):
        event = str(uuid.uuid4())
        self.assertEqual(self.record(1, (1, 0, 0, 0), event), "recorded")
        self.assertEqual(self.record(1, (1, 0, 0, 0), event), "known")
        # A new id at a (client, sequence) the server holds: said, not dropped as known.
        self.assertEqual(self.record(1, (0, 1, 0, 0)), "clash")
        self.assertEqual(self.record(2, (0, 1, 0, 0)), "recorded")
        self.assertEqual(self.counts(), [1, 1, 0, 0])

    def test_refusals(self):
        """Each refusal is a result, not an error; nothing of a refused event is kept."""
        self.assertEqual(self.record(1, (5, 0, 0, 0)), "recorded")
        cases = [
            ("another role's call for the client", dict(role="operator2"), (0, 0, 1, 0),
             "foreign"),
            ("another role taking the client's next numbers", dict(role="operator2"),
             (0, 0, 0, 0), "foreign"),
            ("a take back below 0", {}, (-6, 0, 0, 0), "below_zero"),
            ("a new client with a negative count", dict(client=str(uuid.uuid4())),
             (0, -1, 0, 0), "below_zero"),
            ("past the largest count a tally file holds", {}, (2147483643, 0, 0, 0),
             "out_of_range"),
            ("far past it", {}, (9223372036854775807, 0, 0, 0), "out_of_range"),
            ("the client under another tally", dict(tally="第2题"), (1, 0, 0, 0),
             "other_tally"),
            ("a 201-character name", dict(client=str(uuid.uuid4()), tally="题" * 201),
             (1, 0, 0, 0), "long_name"),
            ("an empty name", dict(client=str(uuid.uuid4()), tally=""), (1, 0, 0, 0),
             "bad_name"),
            ("a name with a tab", dict(client=str(uuid.uuid4()), tally="第1\t题"), (1, 0, 0, 0),
             "bad_name"),
            ("a name with a line feed", dict(client=str(uuid.uuid4()), tally="第1\n题"),
             (1, 0, 0, 0), "bad_name"),
            ("a name with a C1 control", dict(client=str(uuid.uuid4()), tally="第1\u0085题"),
             (1, 0, 0, 0), "bad_name"),
        ]
        for sequence, (case, options, counts, result) in enumerate(cases, start=2):
            with self.subTest(case):
                self.assertEqual(self.record(sequence, counts, **options), result)
        self.assertEqual(self.counts(), [5, 0, 0, 0])
        self.assertEqual(self.server.sql("SELECT count(*) FROM zelvora.clients")[0][0], "1")
        # The real next event of the client still goes in at the number the others tried.
        self.assertEqual(self.record(2, (-5, 0, 0, 1)), "recorded")
        self.assertEqual(self.counts(), [0, 0, 0, 1])
        self.assertEqual(self.record(9, (1, 0, 0, 0), client=str(uuid.uuid4()),
                                     tally="题" * 200), "recorded")

    def test_an_event_held_is_known_whoever_sends_it_again(self):
        """A copy of a file under another operator sends the original's event again, under a
        client of its own: the event is known, and nothing is counted twice."""
        event = str(uuid.uuid4())
        self.assertEqual(self.record(1, (1, 0, 0, 0), event), "recorded")
        copy = str(uuid.uuid4())
        self.assertEqual(self.record(1, (1, 0, 0, 0), event, client=copy, role="operator2"),
                         "known")
        self.assertEqual(self.record(1, (1, 0, 0, 0), event, role="operator2"), "known")
        self.assertEqual(self.counts(), [1, 0, 0, 0])
        self.assertIsNone(self.counts(copy))

    def test_a_count_may_reach_the_largest_one(self):
        self.assertEqual(self.record(1, (2147483647, 0, 0, 1)), "recorded")
        self.assertEqual(self.record(2, (1, 0, 0, 0)), "out_of_range")
        self.assertEqual(self.record(2, (0, 0, 0, 2147483646)), "recorded")
        self.assertEqual(self.counts(), [2147483647, 0, 0, 2147483647])

    def open_transaction(self, statement, role):
        """A session of role left open after statement, as a careless or hostile operator's
        would be: the psql process and what statement answered."""
        service = {"operator": "office", "operator2": "office2"}[role]
        session = subprocess.Popen(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1"],
                                   env=dict(os.environ, PGSERVICE=service, **self.server.env),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        session.stdin.write(f"BEGIN;\n{statement};\n")
        session.stdin.flush()
        return session, session.stdout.readline().strip()

    def test_another_operator_cannot_hold_up_a_client(self):
        """Another role's open transaction that called record_event for this role's client
        locked nothing of it: the client's next event goes in at once."""
        self.assertEqual(self.record(1, (1, 0, 0, 0)), "recorded")
        session, answer = self.open_transaction(
            f"SELECT zelvora.record_event('{uuid.uuid4()}', '{CLIENT}', '第1题', 2, 1, 0, 0, 0)",
            "operator2")
        try:
            self.assertEqual(answer, "foreign")
            began = time.monotonic()
            self.assertEqual(self.record(2, (1, 0, 0, 0)), "recorded")
            self.assertLess(time.monotonic() - began, 5)
        finally:
            session.stdin.close()
            session.wait(timeout=60)
        self.assertEqual(self.counts(), [2, 0, 0, 0])

    def test_a_client_held_by_its_own_role_waits_at_most_the_lock_time_out(self):
        """Two sessions of one role on one client: the second waits for the lock time-out (2 s),
        then is refused as the program takes it (lock_not_available), with nothing kept."""
        self.assertEqual(self.record(1, (1, 0, 0, 0)), "recorded")
        session, answer = self.open_transaction(
            f"SELECT zelvora.record_event('{uuid.uuid4()}', '{CLIENT}', '第1题', 2, 1, 0, 0, 0)",
            "operator")
        try:
            self.assertEqual(answer, "recorded")
            began = time.monotonic()
            refused = self.as_operator(
                f"SELECT zelvora.record_event('{uuid.uuid4()}', '{CLIENT}', '第1题', 3, 1, 0, 0, "
                "0)", check=False)
            self.assertLess(time.monotonic() - began, 30)
            self.assertNotEqual(refused.returncode, 0)
            self.assertIn("lock timeout", refused.stderr)
        finally:
            session.stdin.write("ROLLBACK;\n")
            session.stdin.close()
            session.wait(timeout=60)
        self.assertEqual(self.counts(), [1, 0, 0, 0])

    def test_an_operator_sees_the_ids_of_its_own_clients_only(self):
        self.assertEqual(self.record(1, (1, 0, 0, 0)), "recorded")
        own = self.as_operator("SELECT client, last_sequence, a FROM zelvora.tally_counts")
        self.assertEqual(own.stdout.strip(), f"{CLIENT}|1|1")
        other = self.as_operator("SELECT client, last_sequence, a FROM zelvora.tally_counts",
                                 role="operator2")
        self.assertEqual(other.stdout.strip(), "||1")

    def test_an_operator_reads_and_calls_but_changes_no_row(self):
        self.assertEqual(self.record(1, (1, 0, 0, 0)), "recorded")
        self.assertEqual(self.as_operator(
            "SELECT max(version) FROM zelvora.schema_version").stdout.strip(), "2")
        self.assertEqual(self.as_operator(
            "SELECT a FROM zelvora.tally_counts").stdout.strip(), "1")
        for statement in ("UPDATE zelvora.clients SET a = 100",
                          "DELETE FROM zelvora.events",
                          "INSERT INTO zelvora.schema_version VALUES (3)",
                          "SELECT * FROM zelvora.events"):
            with self.subTest(statement):
                refused = self.as_operator(statement, check=False)
                self.assertNotEqual(refused.returncode, 0)
                self.assertIn("permission denied", refused.stderr)

    def test_a_version_1_server_is_upgraded_by_running_the_script_again(self):
        """Its clients wait for the owner that the administrator gives them: no call claims
        one, so an id read before the upgrade is of no use to another role."""
        self.server.sql("DROP SCHEMA zelvora CASCADE")
        self.server.sql("""
            CREATE SCHEMA zelvora;
            CREATE TABLE zelvora.schema_version (version integer NOT NULL);
            INSERT INTO zelvora.schema_version VALUES (1);
            CREATE TABLE zelvora.clients (client uuid PRIMARY KEY, tally text NOT NULL,
                first_seen timestamptz NOT NULL DEFAULT now(),
                last_sequence bigint NOT NULL DEFAULT 0);
            CREATE TABLE zelvora.events (event_id uuid NOT NULL UNIQUE,
                client uuid NOT NULL REFERENCES zelvora.clients, sequence bigint NOT NULL,
                a bigint NOT NULL, b bigint NOT NULL, c bigint NOT NULL, d bigint NOT NULL,
                recorded timestamptz NOT NULL DEFAULT now(), PRIMARY KEY (client, sequence));
            CREATE TABLE zelvora.counts (tally text NOT NULL, letter char(1) NOT NULL,
                client uuid NOT NULL REFERENCES zelvora.clients, count bigint NOT NULL,
                PRIMARY KEY (tally, letter, client));
            CREATE FUNCTION zelvora.record_event(uuid, uuid, text, bigint, bigint, bigint,
                bigint, bigint) RETURNS boolean LANGUAGE sql AS 'SELECT true';""")
        self.server.sql(f"INSERT INTO zelvora.clients (client, tally, last_sequence) "
                        f"VALUES ('{CLIENT}', '第1题', 3)")
        self.server.sql(f"INSERT INTO zelvora.counts VALUES ('第1题', 'A', '{CLIENT}', 3)")
        self.server.make_schema()
        self.assertEqual(self.record(4, (-3, 0, 0, 0), role="operator2"), "unowned")
        self.assertEqual(self.record(4, (0, 1, 0, 0)), "unowned")
        self.assertEqual(self.counts(), [3, 0, 0, 0])
        self.assertEqual(self.server.sql(
            f"SELECT zelvora.assign_tally_owner('第1题', 'operator')"), [["1"]])
        self.assertEqual(self.server.sql(
            f"SELECT zelvora.assign_owner('{CLIENT}', 'operator2')"), [["0"]])
        self.assertEqual(self.record(4, (0, 1, 0, 0)), "recorded")
        self.assertEqual(self.record(5, (-3, 0, 0, 0), role="operator2"), "foreign")
        self.assertEqual(self.counts(), [3, 1, 0, 0])
        refused = self.as_operator(f"SELECT zelvora.assign_owner('{CLIENT}', 'operator2')",
                                   role="operator2", check=False)
        self.assertIn("permission denied", refused.stderr)
        self.assertEqual(self.server.sql("SELECT max(version) FROM zelvora.schema_version"),
                         [["2"]])

    def test_the_script_fails_whole(self):
        """Run by a role that may not make the schema, it stops at the first refusal and leaves
        nothing behind."""
        self.server.sql("DROP SCHEMA zelvora CASCADE")
        refused = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-f", SCRIPT],
                                 env=dict(os.environ, PGSERVICE="office", **self.server.env),
                                 capture_output=True, text=True, timeout=60)
        self.assertNotEqual(refused.returncode, 0)
        self.assertEqual(self.server.sql(
            "SELECT count(*) FROM pg_namespace WHERE nspname = 'zelvora'"), [["0"]])


if __name__ == "__main__":
    test_runner.main()
