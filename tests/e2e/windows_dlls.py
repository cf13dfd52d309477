#!/usr/bin/env python3
"""A Windows program needs nothing but Windows' own DLLs: every DLL its
import table names is one that every Windows has. The C++ run-time, libgcc
and the threads library are linked in, and none of their DLLs may be asked
for (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll).

usage: windows_dlls.py OBJDUMP PROGRAM.exe"""

import re
import subprocess
import sys

# DLLs of Windows itself.
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ntdll.dll",
                "ws2_32.dll", "shell32.dll", "ole32.dll", "bcrypt.dll", "ucrtbase.dll"}


def main():
    objdump, program = sys.argv[1], sys.argv[2]
    headers = subprocess.run([objdump, "-p", program], check=True, capture_output=True,
                             text=True).stdout
    dlls = re.findall(r"^\s*DLL Name: (\S+)$", headers, re.M)
    if not dlls:
        print(f"{program}: no import table read")
        return 1
    foreign = [dll for dll in dlls
               if dll.lower() not in WINDOWS_DLLS and not dll.lower().startswith("api-ms-win-")]
    print(f"{program} imports from: {', '.join(dlls)}")
    if foreign:
        print(f"not Windows' own: {', '.join(foreign)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
