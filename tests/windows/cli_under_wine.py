#!/usr/bin/env python3
"""kvprog-cli.exe and kvprog-cli-sim.exe under Wine: the command line's end-to-end
cases against the simulated device, each a named row of CASES.

Usage: cli_under_wine.py WINDOWS_BUILD_DIR LINUX_CLI_SIM [PART_OF_A_CASE_NAME]

LINUX_CLI_SIM is the Linux build's kvprog-cli-sim: what it reads is the
reference for the Windows build's bytes. Prints one line per case and the
closing "N passed, M failed"; exits non-zero when a case failed.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

from wine_prefix import Failure, check, wine_environment

# One call of the program: Wine starts in a second or two once its prefix exists.
RUN_LIMIT_SECONDS = 120
# A folder and file name in three scripts, as a Windows user may have them.
NON_ASCII_FOLDER = "Zażółć gęślą ключ 設定"
NON_ASCII_FILE = "konfiguracja-ключ.cfg"
# Only the system's own DLLs may be imported: nothing has to lie beside the .exe.
# (cfgmgr32.dll, the configuration manager, tells a unit's USB port.)
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "shell32.dll", "ws2_32.dll", "user32.dll", "advapi32.dll",
               "cfgmgr32.dll"}


class Wine:
    """A private Wine prefix and the programs run in it."""

    def __init__(self, build, work):
        self.build = build
        self.work = work
        self.env = wine_environment(work)
        self.env.pop("DISPLAY", None)

    def run(self, program, *args, cwd=None, extra_env=None):
        command = ["wine", program, *args]
        done = subprocess.run(command, cwd=cwd or self.work, env={**self.env, **(extra_env or {})},
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_LIMIT_SECONDS,
                              stdin=subprocess.DEVNULL)
        return done.returncode, done.stdout, done.stderr

    def sim(self, *args, extra_env=None):
        return self.run(os.path.join(self.build, "kvprog-cli-sim.exe"), *args, extra_env=extra_env)

    def windows_path(self, unix_path):
        # Wine's drive Z: is the Unix root.
        return "Z:" + os.path.abspath(unix_path).replace("/", "\\")

    def unix_path(self, windows_path):
        done = subprocess.run(["winepath", "-u", windows_path], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=RUN_LIMIT_SECONDS, check=True)
        return done.stdout.decode("utf-8").strip()

    def variable(self, name):
        done = subprocess.run(["wine", "cmd", "/c", "echo %" + name + "%"], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=RUN_LIMIT_SECONDS, check=True)
        return done.stdout.decode("utf-8").strip()

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=RUN_LIMIT_SECONDS)


def text(data):
    return data.decode("utf-8", "replace")


def crlf_only(data):
    """Every line ends with CR LF and no LF stands alone."""
    return data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n")


def firmware_image(payload_size=12000):
    payload = bytes((i * 7 + 3) & 0xFF for i in range(payload_size))
    crc = 0
    for byte in payload:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ (0xA001 if crc & 1 else 0)
    return b"KV510F3 " + bytes(6) + crc.to_bytes(2, "little") + payload


class Cases:
    def __init__(self, wine, linux_cli):
        self.wine = wine
        self.linux_cli = linux_cli
        self.folder = wine.work
        self._reference = None

    def file(self, *parts):
        return os.path.join(self.folder, *parts)

    def reference_cfg(self):
        """What the Linux build writes for the simulated device's configuration."""
        if self._reference is None:
            path = self.file("linux.cfg")
            done = subprocess.run([self.linux_cli, "read", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=RUN_LIMIT_SECONDS)
            if done.returncode != 0:
                raise Failure("the Linux kvprog-cli-sim could not read: " + text(done.stderr))
            with open(path, "rb") as f:
                self._reference = f.read()
        return self._reference

    def changed_cfg(self, path):
        """The reference with the second phone number changed, written to path."""
        reference = self.reference_cfg()
        changed = reference.replace(b"phone2number=+4922154321\r\n", b"phone2number=+4922154322\r\n")
        check(changed != reference, "the reference configuration has phone2number=+4922154321")
        with open(path, "wb") as f:
            f.write(changed)

    def version_runs_alone(self):
        alone = self.file("alone")
        os.makedirs(alone, exist_ok=True)
        for name in ("kvprog-cli.exe", "kvprog-cli-sim.exe"):
            shutil.copy(os.path.join(self.wine.build, name), alone)
            status, out, err = self.wine.run(os.path.join(alone, name), "--version", cwd=alone)
            check(status == 0, f"{name} --version exited {status}: {text(err)}")
            check(text(out).startswith("kvprog-cli ") and out.endswith(b"\r\n"), f"{name} printed {out!r}")
        check(sorted(os.listdir(alone)) == ["kvprog-cli-sim.exe", "kvprog-cli.exe"], "files appeared beside the .exe")

    def platform_layer_tests(self):
        program = os.path.join(self.wine.build, "tests", "windows", "platform_tests.exe")
        status, out, err = self.wine.run(program)
        failures = [line for line in text(out).splitlines() if line.startswith("[  FAILED  ]")]
        check(status == 0 and "[  PASSED  ]" in text(out), "\n".join(failures) or f"exited {status}: {text(err)}")

    def imports_only_system_dlls(self):
        for name in ("kvprog-cli.exe", "kvprog-cli-sim.exe"):
            done = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.path.join(self.wine.build, name)],
                                  stdout=subprocess.PIPE, check=True)
            dlls = {line.split(":", 1)[1].strip().lower() for line in text(done.stdout).splitlines()
                    if "DLL Name:" in line}
            check(dlls and dlls <= SYSTEM_DLLS, f"{name} imports {sorted(dlls - SYSTEM_DLLS)}")

    def real_backend_without_device(self):
        # hidapi's Windows backend loads and enumerates; Wine has no such device.
        status, out, err = self.wine.run(os.path.join(self.wine.build, "kvprog-cli.exe"), "--timeout", "0",
                                         "identify")
        check(status == 1, f"exited {status} (stdout {out!r}, stderr {err!r})")
        check(err.strip(), "no message on standard error")

    def identify(self):
        status, out, err = self.wine.sim("identify")
        check(status == 0, f"exited {status}: {text(err)}")
        check("identifier: KV512-0428" in text(out), f"printed {out!r}")

    def identify_json(self):
        status, out, err = self.wine.sim("--json", "identify")
        check(status == 0, f"exited {status}: {text(err)}")
        identity = json.loads(text(out))
        check(identity.get("identifier") == "KV512-0428" and identity.get("serial") == 1234, f"printed {out!r}")

    def read_matches_linux_bytes(self):
        path = self.file("windows.cfg")
        status, out, err = self.wine.sim("read", self.wine.windows_path(path))
        check(status == 0, f"exited {status}: {text(err)}")
        with open(path, "rb") as f:
            data = f.read()
        check(crlf_only(data), "lines do not all end with CR LF")
        check(data == self.reference_cfg(), "the bytes differ from the Linux build's")

    def write_takes_a_changed_file(self):
        path = self.file("changed-for-write.cfg")
        self.changed_cfg(path)
        status, out, err = self.wine.sim("write", self.wine.windows_path(path))
        check(status == 0, f"exited {status}: {text(err)}")
        check(out.strip(), "nothing printed")

    def diff_names_only_the_change(self):
        path = self.file("changed-for-diff.cfg")
        self.changed_cfg(path)
        status, out, err = self.wine.sim("diff", self.wine.windows_path(path))
        check(status == 1, f"exited {status} (1: something differs): {text(err)}")
        rows = [line for line in text(out).splitlines() if line.strip()]
        check(len(rows) == 2 and rows[0].startswith("key\t") and rows[1].startswith("phone2number\t") and
              "+4922154322" in rows[1], f"printed {out!r}")
        same = self.file("same.cfg")
        with open(same, "wb") as f:
            f.write(self.reference_cfg())
        status, out, err = self.wine.sim("diff", self.wine.windows_path(same))
        rows = [line for line in text(out).splitlines() if line.strip()]
        check(status == 0 and len(rows) == 1 and rows[0].startswith("key\t"),
              f"the unchanged file: exited {status}, printed {out!r}")

    def flash_backs_up_under_the_profile(self):
        image = self.file("fw.bin")
        with open(image, "wb") as f:
            f.write(firmware_image())
        status, out, err = self.wine.sim("flash", self.wine.windows_path(image))
        check(status == 0, f"exited {status}: {text(err)}")
        backup = text(out).splitlines()[0].strip() if out.strip() else ""
        folder = self.wine.variable("LOCALAPPDATA") + "\\kvprog\\backups\\"
        check(backup.lower().startswith(folder.lower()) and backup.endswith(".cfg"),
              f"backup {backup!r} is not in {folder!r}")
        with open(self.wine.unix_path(backup), "rb") as f:
            check(f.read() == self.reference_cfg(), "the backup is not the device's configuration")

    def station_log_lines(self):
        log = self.file("line.csv")
        for command in (["identify"], ["write", self.wine.windows_path(self.file("missing.cfg"))]):
            self.wine.sim("--station-log", self.wine.windows_path(log), *command)
        with open(log, "rb") as f:
            data = f.read()
        check(crlf_only(data), "lines do not all end with CR LF")
        lines = text(data).split("\r\n")[:-1]
        check(len(lines) == 3 and lines[0].startswith("time,serial,operation"), f"the log holds {data!r}")
        check(",1234,identify," in lines[1] and lines[1].endswith(",ok"), f"first line {lines[1]!r}")
        check(",1234,write," in lines[2] and not lines[2].endswith(",ok"), f"second line {lines[2]!r}")

    def non_ascii_paths(self):
        folder = self.file(NON_ASCII_FOLDER)
        os.makedirs(folder, exist_ok=True)
        cfg = os.path.join(folder, NON_ASCII_FILE)
        log = os.path.join(folder, "stanowisko-линия.csv")
        status, out, err = self.wine.sim("--station-log", self.wine.windows_path(log), "read",
                                         self.wine.windows_path(cfg))
        check(status == 0, f"read exited {status}: {text(err)}")
        check(os.path.exists(cfg), f"no file under its UTF-8 name (the folder holds {os.listdir(folder)})")
        with open(cfg, "rb") as f:
            check(f.read() == self.reference_cfg(), "the bytes differ from the Linux build's")
        status, out, err = self.wine.sim("write", self.wine.windows_path(cfg))
        check(status == 0, f"write exited {status}: {text(err)}")
        with open(log, "rb") as f:
            check(",read," in text(f.read()), "no read line in the station log")

    def missing_file_fails(self):
        status, out, err = self.wine.sim("write", self.wine.windows_path(self.file("no such file.cfg")))
        check(status == 1 and "no such file.cfg" in text(err), f"exited {status}: {err!r}")

    def monitor_json_lines(self):
        status, out, err = self.wine.sim("--json", "monitor", "--count", "2", "--signals", "--alarms")
        check(status == 0, f"exited {status}: {text(err)}")
        lines = text(out).splitlines()
        check(len(lines) == 2, f"printed {out!r}")
        for line in lines:
            values = json.loads(line)
            check(isinstance(values["signals"], list) and len(values["alarms"]) == 3, f"line {line!r}")

    def radio_finds_the_module(self):
        status, out, err = self.wine.sim("--json", "radio")
        check(status == 0, f"exited {status}: {text(err)}")
        found = json.loads(text(out))
        check(found["module"] == "RF" and found["onewire_id"].startswith("A0"), f"printed {out!r}")

    def station_programs_the_hub(self):
        cfg = self.file("station.cfg")
        with open(cfg, "wb") as f:
            f.write(b"siren=0\r\n")
        status, out, err = self.wine.sim("--json", "station", "--write", self.wine.windows_path(cfg), "--count", "3",
                                         extra_env={"KVSIM_DEVICES": "3", "KVSIM_PLUG_EVERY_MS": "300"})
        check(status == 0, f"exited {status}: {text(err)}")
        events = [json.loads(line) for line in text(out).splitlines()]
        passed = sorted(e["port"] for e in events if e.get("event") == "pass")
        check(passed == ["1-1.1", "1-1.2", "1-1.3"], f"passed {passed}")
        check(events[-1] == {"event": "summary", "passed": 3, "failed": 0}, f"last {events[-1]!r}")

    def usage_error(self):
        status, out, err = self.wine.sim("erase")
        check(status == 2 and b"usage:" in err, f"exited {status}: {err!r}")


CASES = [
    ("version runs with nothing beside the .exe", Cases.version_runs_alone),
    ("imports only the system's DLLs", Cases.imports_only_system_dlls),
    ("the platform layer's own tests", Cases.platform_layer_tests),
    ("hidapi's Windows backend finds no device", Cases.real_backend_without_device),
    ("identify", Cases.identify),
    ("identify as JSON", Cases.identify_json),
    ("read gives the Linux build's CR LF bytes", Cases.read_matches_linux_bytes),
    ("write takes a changed file", Cases.write_takes_a_changed_file),
    ("diff names only the changed key", Cases.diff_names_only_the_change),
    ("flash backs up under LOCALAPPDATA", Cases.flash_backs_up_under_the_profile),
    ("station log appends CR LF lines", Cases.station_log_lines),
    ("paths with non-ASCII characters", Cases.non_ascii_paths),
    ("a missing file fails with status 1", Cases.missing_file_fails),
    ("an unknown command is a usage error", Cases.usage_error),
    ("monitor prints JSON lines", Cases.monitor_json_lines),
    ("station programs three units, a thread each", Cases.station_programs_the_hub),
    ("radio finds the fitted module", Cases.radio_finds_the_module),
]


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    build, linux_cli = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    chosen = [(name, case) for name, case in CASES if len(sys.argv) == 3 or sys.argv[3] in name]
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="kvprog-wine-") as work:
        wine = Wine(build, work)
        cases = Cases(wine, linux_cli)
        try:
            for name, case in chosen:
                try:
                    case(cases)
                    passed += 1
                    print(f"ok    {name}", flush=True)
                except (Failure, subprocess.SubprocessError, OSError, ValueError) as problem:
                    failed += 1
                    print(f"FAIL  {name}: {problem}", flush=True)
        finally:
            wine.stop()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
