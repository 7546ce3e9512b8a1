"""A throw-away PostgreSQL 15 for the shared tally's tests, set up as the README tells an
administrator: initdb and pg_ctl in a temporary folder, run as the postgres account, the
database zelvora and its schema owned by postgres (make_schema runs shared-tally.sql as it),
and operators' login roles that are only members of zelvora_operator. The server listens on
a Unix socket and on 127.0.0.1 at a free port, where a password is asked; the operators'
passwords are in the ~/.pgpass of a home folder of the tests' own (env)."""

import os
import shutil
import socket
import subprocess
import tempfile
import time

from desktop_session import WAIT_SECONDS
from test_runner import waiting_for

BIN = "/usr/lib/postgresql/15/bin"
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sharing",
                      "shared-tally.sql")
# The operators' login roles and their passwords.
OPERATORS = {"operator": "tally-one", "operator2": "tally-two"}


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class PostgresServer:
    def __init__(self, durable=False):
        # Tests need no durability; a benchmark wants the server's own settings.
        self.durable = durable
        self.folder = tempfile.mkdtemp(prefix="zelvora-postgres-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "socket")
        os.mkdir(self.socket)
        self.port = free_port()
        # initdb refuses root: the server runs as postgres, as Debian runs it.
        self.as_owner = []
        if os.geteuid() == 0:
            self.as_owner = ["setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups", "--"]
            shutil.chown(self.folder, "postgres", "postgres")
            shutil.chown(self.socket, "postgres", "postgres")
        # The socket trusts its local accounts, as Debian's peer authentication does; TCP
        # asks for the password.
        self.owner(["initdb", "-D", self.data, "--auth-local=trust",
                    "--auth-host=scram-sha-256", "-U", "postgres", "--no-sync", "-E", "UTF8",
                    "--locale=C.UTF-8"])
        self.start()
        self.sql("CREATE DATABASE zelvora")
        self.sql("CREATE ROLE zelvora_operator NOLOGIN")
        for name, password in OPERATORS.items():
            self.sql(f"CREATE ROLE {name} LOGIN PASSWORD '{password}' IN ROLE zelvora_operator")
        self.home = os.path.join(self.folder, "home")
        os.mkdir(self.home)
        pgpass = os.path.join(self.home, ".pgpass")
        with open(pgpass, "w", encoding="utf-8") as passwords:
            for name, password in OPERATORS.items():
                passwords.write(f"127.0.0.1:{self.port}:zelvora:{name}:{password}\n")
        os.chmod(pgpass, 0o600)
        self.service_file = os.path.join(self.folder, "pg_service.conf")
        self.add_service("office", "127.0.0.1")
        self.add_service("office-socket", self.socket)
        self.add_service("office2", "127.0.0.1", user="operator2")
        self.env = {"PGSERVICEFILE": self.service_file, "HOME": self.home}

    def add_service(self, name, host, user="operator", port=None):
        """A service named name for the account user at host: 127.0.0.1, or the folder of a
        Unix socket."""
        with open(self.service_file, "a", encoding="utf-8") as services:
            services.write(f"[{name}]\nhost={host}\nport={port or self.port}\n"
                           f"dbname=zelvora\nuser={user}\n")
        os.chmod(self.service_file, 0o644)

    def make_schema(self):
        """Runs shared-tally.sql as the database's owner, as the README's administrator does."""
        subprocess.run(["psql", "-X", "-q", "-h", self.socket, "-p", str(self.port), "-U",
                        "postgres", "-d", "zelvora", "-v", "ON_ERROR_STOP=1", "-f", SCRIPT],
                       check=True, capture_output=True, timeout=60)

    def owner(self, command, **kwargs):
        return subprocess.run(self.as_owner + [os.path.join(BIN, command[0]), *command[1:]],
                              check=True, capture_output=True, text=True, timeout=120, **kwargs)

    def start(self):
        self.owner(["pg_ctl", "-D", self.data, "-w", "-l", os.path.join(self.folder, "log"),
                    "-o", f"-k {self.socket} -c listen_addresses=127.0.0.1 -p {self.port}"
                    + ("" if self.durable else " -c fsync=off") + " -c max_connections=200",
                    "start"])

    def stop(self, mode="fast"):
        self.owner(["pg_ctl", "-D", self.data, "-w", "-m", mode, "stop"])

    def sql(self, statement, database="zelvora"):
        """The rows statement gives, as postgres: a list of lists of texts."""
        database = "postgres" if statement.startswith("CREATE DATABASE") or \
            statement.startswith("CREATE ROLE") else database
        result = subprocess.run(
            ["psql", "-X", "-q", "-A", "-t", "-F", "|", "-h", self.socket, "-p", str(self.port), "-U",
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
        subprocess.run(["pg_dump", "-h", self.socket, "-p", str(self.port), "-U", "postgres", "-Fc",
                        "-f", path, "zelvora"], check=True, timeout=60)

    def restore(self, path):
        """The database as the dump at path had it: restored from an older backup."""
        self.sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = 'zelvora' "
                 "AND pid <> pg_backend_pid()", database="postgres")
        self.sql("DROP SCHEMA zelvora CASCADE")
        subprocess.run(["pg_restore", "-h", self.socket, "-p", str(self.port), "-U", "postgres", "-d",
                        "zelvora", path], check=True, timeout=60)

    def restore_in_place(self, path):
        """The dump at path restored over the database in one transaction, the sessions of the
        windows left connected, as an administrator restores a backup."""
        subprocess.run(["pg_restore", "-h", self.socket, "-p", str(self.port), "-U", "postgres",
                        "--clean", "--if-exists", "--single-transaction", "-d", "zelvora", path],
                       check=True, timeout=60)

    def close(self):
        try:
            self.stop("immediate")
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.folder, ignore_errors=True)
