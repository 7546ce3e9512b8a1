"""zelvora.record_event against a one-row insert into a table shaped like zelvora.events (its
columns, its unique event id and its primary key), both through pgbench in prepared mode over
TCP on one throw-away PostgreSQL 15 with its default durability (fsync and synchronous commit
on), as an operator's role of the README's set-up: commits a second at 1, 8, 32 and 64
clients, each client its own tally file of one shared tally, and whether every recorded event
was counted once."""

import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from postgres_server import BIN, PostgresServer  # noqa: E402

CLIENTS = (1, 8, 32, 64)
SECONDS = 5
# Rounds of the two, taken in turn, of which the median counts: a shared disk varies.
ROUNDS = 3

INSERT = ("INSERT INTO bench_insert (event_id, client, sequence, a, b, c, d) VALUES "
          "(gen_random_uuid(), md5(:client_id::text)::uuid, nextval('bench_sequence'), "
          "1, 0, 0, 0);\n")
# One event of one answer: each pgbench client is a client of its own; the sequence numbers
# come from one sequence, so each client's rise.
RECORD = ("SELECT zelvora.record_event(gen_random_uuid(), md5(:client_id::text)::uuid, "
          "'bench', nextval('bench_sequence'), 1, 0, 0, 0);\n")


def rate(server, script, clients):
    """Commits a second of script run by clients clients for SECONDS seconds."""
    with tempfile.NamedTemporaryFile("w", suffix=".sql", delete=False) as file:
        file.write(script)
    try:
        result = subprocess.run(
            [os.path.join(BIN, "pgbench"), "-n", "-M", "prepared", "-c", str(clients), "-j", str(min(clients, 8)),
             "-T", str(SECONDS), "-f", file.name, "-h", "127.0.0.1", "-p", str(server.port),
             "-U", "operator", "zelvora"],
            env=dict(os.environ, **server.env), capture_output=True, text=True, check=True,
            timeout=SECONDS * 10)
    finally:
        os.unlink(file.name)
    return float(re.search(r"tps = ([0-9.]+) \(without initial", result.stdout).group(1))


def main():
    server = PostgresServer(durable=True)
    try:
        server.make_schema()
        server.sql("CREATE TABLE bench_insert (LIKE zelvora.events INCLUDING DEFAULTS, "
                   "UNIQUE (event_id), PRIMARY KEY (client, sequence))")
        server.sql("GRANT INSERT ON bench_insert TO operator")
        server.sql("CREATE SEQUENCE bench_sequence")
        server.sql("GRANT USAGE ON bench_sequence TO operator")
        print("record_event against a one-row insert (pgbench, commits a second):")
        for clients in CLIENTS:
            inserts, events = [], []
            for _ in range(ROUNDS):
                inserts.append(rate(server, INSERT, clients))
                events.append(rate(server, RECORD, clients))
            insert, event = statistics.median(inserts), statistics.median(events)
            print(f"  {clients:2} clients: insert {insert:8,.0f}, record_event {event:8,.0f}, "
                  f"ratio {event / insert:.2f} (medians of {ROUNDS} rounds in turn)")
        recorded = int(server.sql("SELECT count(*) FROM zelvora.events")[0][0])
        counted = int(server.sql("SELECT sum(a) FROM zelvora.tally_counts "
                                 "WHERE tally = 'bench'")[0][0])
        print(f"  {recorded:,} events recorded, {counted:,} answers counted"
              f"{'' if recorded == counted else ': NOT counted once'}")
        return 0 if recorded == counted else 1
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
