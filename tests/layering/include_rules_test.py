#!/usr/bin/env python3
"""The include rules, tried on a small tree written for each case."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import include_rules  # noqa: E402

# (area, include line, allowed)
CASES = [
    ("engine", '#include "engine/surface.h"', True),
    ("engine", '#include "records/records.h"', True),
    ("engine", '#include "common/colour.h"', True),
    ("engine", "#include <cfenv>", True),
    ("engine", '#include "shell/records.h"', False),
    ("engine", '#include "widgets/colour.h"', False),
    ("engine", '#include "sysinfo/uptime.h"', False),
    ("engine", "#include <time.h>", False),
    ("engine", "#include <unistd.h>", False),
    ("engine", "#include <QImage>", False),
    ("engine", '#include "../shell/records.h"', False),
    ("engine", '#include "surface.h"', False),
    ("engine", "  #  include <engine/../shell/records.h>", False),
    ("records", '#include "common/error.h"', True),
    ("records", "#include <sys/stat.h>", True),
    ("records", '#include "engine/error.h"', False),
    ("records", "#include <QString>", False),
    ("common", '#include "records/records.h"', False),
    ("widgets", "#include <QPainter>", True),
    ("widgets", '#include "common/colour.h"', True),
    ("widgets", '#include "engine/surface.h"', False),
    ("widgets", "#include <unistd.h>", False),
    ("sysinfo", "#include <cpuid.h>", True),
    ("sysinfo", '#include "common/colour.h"', False),
    ("sysinfo", '#include "engine/clock.h"', False),
    ("net", "#include <openssl/ssl.h>", True),
    ("net", '#include "common/error.h"', True),
    ("net", '#include "records/profile_file.h"', False),
    ("net", "#include <QTcpSocket>", False),
    ("ranking", '#include "net/http_client.h"', True),
    ("ranking", '#include "records/profile_file.h"', True),
    ("ranking", '#include "engine/surface.h"', False),
    ("ranking", "#include <QString>", False),
    ("records", '#include "net/http_client.h"', False),
    ("shell", '#include "ranking/synchronisation.h"', True),
    ("shell", '#include "engine/cpu_suite.h"', True),
    ("shell", "#include <QImage>", True),
]


class IncludeRules(unittest.TestCase):
    def test_cases(self):
        for area, line, allowed in CASES:
            with self.subTest(area=area, line=line), tempfile.TemporaryDirectory() as folder:
                tempest = pathlib.Path(folder)
                for name in include_rules.RULES:
                    (tempest / name).mkdir()
                (tempest / area / "file.cpp").write_text(f"// a file\n{line}\n")
                found = include_rules.violations(tempest)
                self.assertEqual(found, [] if allowed else [f"{tempest / area / 'file.cpp'}:2: {line.strip()}"])

    def test_headers_and_subfolders_are_checked_too(self):
        with tempfile.TemporaryDirectory() as folder:
            tempest = pathlib.Path(folder)
            for name in include_rules.RULES:
                (tempest / name).mkdir()
            (tempest / "widgets" / "gallery").mkdir()
            (tempest / "widgets" / "gallery" / "main.cpp").write_text('#include "shell/main.h"\n')
            (tempest / "engine" / "view.h").write_text('#include "widgets/gauge.h"\n')
            self.assertEqual(len(include_rules.violations(tempest)), 2)


if __name__ == "__main__":
    unittest.main()
