"""Runs the shared tally's benchmarks against a throw-away PostgreSQL server of its own: one
client's latencies, then 8 clients typing 5,000 answers each at once."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from postgres_server import PostgresServer  # noqa: E402

CLIENTS = 8
ANSWERS = 5000


def main(benchmark):
    server = PostgresServer()
    try:
        server.make_schema()
        env = dict(os.environ, **server.env)
        subprocess.run([benchmark], env=env, check=True)
        started = time.monotonic()
        clients = [subprocess.Popen([benchmark, "--client", str(ANSWERS)], env=env)
                   for _ in range(CLIENTS)]
        failed = sum(client.wait() != 0 for client in clients)
        seconds = time.monotonic() - started
        counted = sum(int(value) for value in server.sql(
            "SELECT coalesce(sum(a + b + c + d), 0) FROM zelvora.tally_counts "
            "WHERE tally = 'bench-many'")[0])
        print(f"shared tally, {CLIENTS} clients typing {ANSWERS:,} answers each at once, each "
              f"answer one event: {CLIENTS * ANSWERS / seconds:,.0f} answers a second, "
              f"{counted:,} of {CLIENTS * ANSWERS:,} counted, {failed} clients failed")
    finally:
        server.close()


if __name__ == "__main__":
    main(sys.argv[1])
