"""A throw-away PostgreSQL 15 for the shared tally's tests: initdb and pg_ctl in a temporary
folder, run as the postgres account (initdb refuses root), listening on a Unix socket only,
with a libpq service file naming it "office" for the account "operator"."""

import os
import shutil
import subprocess
import tempfile
import time

from desktop_session import WAIT_SECONDS
from test_runner import waiting_for

BIN = "/usr/lib/postgresql/15/bin"


class PostgresServer:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="zelvora-postgres-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "socket")
        os.mkdir(self.socket)
        # initdb refuses root: the server runs as postgres, as Debian runs it.
        self.as_owner = []
        if os.geteuid() == 0:
            self.as_owner = ["setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups", "--"]
            shutil.chown(self.folder, "postgres", "postgres")
            shutil.chown(self.socket, "postgres", "postgres")
        self.owner(["initdb", "-D", self.data, "-A", "trust", "-U", "postgres", "--no-sync",
                    "-E", "UTF8", "--locale=C.UTF-8"])
        self.start()
        self.sql("CREATE ROLE operator LOGIN")
        self.sql("CREATE DATABASE zelvora OWNER operator")
        self.service_file = os.path.join(self.folder, "pg_service.conf")
        self.add_service("office", self.socket)
        self.env = {"PGSERVICEFILE": self.service_file}

    def add_service(self, name, socket_folder):
        """A service named name for the account operator, reached through the socket in
        socket_folder."""
        with open(self.service_file, "a", encoding="utf-8") as services:
            services.write(f"[{name}]\nhost={socket_folder}\nport=5432\ndbname=zelvora\n"
                           "user=operator\n")
        os.chmod(self.service_file, 0o644)

    def owner(self, command, **kwargs):
        return subprocess.run(self.as_owner + [os.path.join(BIN, command[0]), *command[1:]],
                              check=True, capture_output=True, text=True, timeout=120, **kwargs)

    def start(self):
        self.owner(["pg_ctl", "-D", self.data, "-w", "-l", os.path.join(self.folder, "log"),
                    "-o", f"-k {self.socket} -c listen_addresses='' -p 5432 -c fsync=off",
                    "start"])

    def stop(self, mode="fast"):
        self.owner(["pg_ctl", "-D", self.data, "-w", "-m", mode, "stop"])

    def sql(self, statement, database="zelvora"):
        """The rows statement gives, as postgres: a list of lists of texts."""
        database = "postgres" if statement.startswith("CREATE DATABASE") or \
            statement.startswith("CREATE ROLE") else database
        result = subprocess.run(
            ["psql", "-X", "-q", "-A", "-t", "-F", "|", "-h", self.socket, "-p", "5432", "-U",
             "postgres", "-d", database, "-v", "ON_ERROR_STOP=1", "-c", statement],
            check=True, capture_output=True, text=True, timeout=60)
        return [line.split("|") for line in result.stdout.splitlines() if line]

    def totals(self, tally):
        """The shared tally's counts of A to D, every client's added up."""
        rows = self.sql("SELECT coalesce(sum(a),0), coalesce(sum(b),0), coalesce(sum(c),0), "
                        f"coalesce(sum(d),0) FROM zelvora.tally_counts WHERE tally = '{tally}'")
        return [int(value) for value in rows[0]]

    def clients(self, tally):
        return int(self.sql(f"SELECT count(*) FROM zelvora.clients WHERE tally = '{tally}'")[0][0])

    def events(self):
        return int(self.sql("SELECT count(*) FROM zelvora.events")[0][0])

    def kill_sessions(self):
        """Ends every session of the program, as a crash of the server process serving it
        would."""
        return self.sql("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                        "WHERE application_name = 'zelvora'")

    def wait_until(self, condition, what, timeout=WAIT_SECONDS):
        waiting_for(what)
        deadline = time.monotonic() + timeout
        while True:
            try:
                if condition():
                    return
            except subprocess.CalledProcessError:
                pass
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}")
            time.sleep(0.1)

    def dump(self, path):
        subprocess.run(["pg_dump", "-h", self.socket, "-p", "5432", "-U", "postgres", "-Fc",
                        "-f", path, "zelvora"], check=True, timeout=60)

    def restore(self, path):
        """The database as the dump at path had it: restored from an older backup."""
        self.sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = 'zelvora' "
                 "AND pid <> pg_backend_pid()", database="postgres")
        self.sql("DROP SCHEMA zelvora CASCADE")
        subprocess.run(["pg_restore", "-h", self.socket, "-p", "5432", "-U", "postgres", "-d",
                        "zelvora", path], check=True, timeout=60)

    def close(self):
        try:
            self.stop("immediate")
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.folder, ignore_errors=True)
