"""Tests of the window fitting of tzgen.py on a few zones whose database offsets are made up here
from their TZ strings, so the tests do not depend on the system's database."""

import contextlib
import datetime as dt
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tzgen  # noqa: E402

WINDOW = tzgen.Window(dt.date(2026, 12, 13))


def database(footer, override=None):
    """real(day, std_min) of a zone that follows its footer, except where override(local standard
    date) gives another offset in minutes."""
    rule = tzgen.PosixRule(footer)

    def real(day, std_min):
        instant = dt.datetime.combine(day, dt.time(12)) - dt.timedelta(minutes=std_min)
        if override:
            local_date = (instant + dt.timedelta(seconds=rule.std_offset)).date()
            offset = override(local_date)
            if offset is not None:
                return offset
        return tzgen.posix_utc_offset(rule, instant) // 60

    return real


def cuba_2026(local_date):
    """Cuba keeps daylight time from 8 March 2026 to 7 November 2027."""
    return -240 if dt.date(2026, 3, 8) <= local_date < dt.date(2027, 11, 7) else None


class WindowFit(unittest.TestCase):
    def test_window_spans_thirteen_months(self):
        self.assertEqual(WINDOW.end, dt.date(2028, 1, 13))
        self.assertEqual(WINDOW.first_end, dt.date(2027, 12, 13))
        self.assertEqual(len(WINDOW.days), 396)
        self.assertEqual(tzgen.add_months(dt.date(2027, 1, 31), 1), dt.date(2027, 2, 28))

    def test_zones(self):
        # zone, footer, departure of the database from the footer, expected rule signature
        # (offset, mode, bias, start, end; boundaries as month, day, day of week, occurrence), first
        # wrong day of the window
        cases = [
            ("Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3", None,
             (60, 1, 60, (3, 0, 0, 0), (10, 0, 0, 0)), None),
            ("Australia/Sydney", "AEST-10AEDT,M10.1.0,M4.1.0/3", None,
             (600, 1, 60, (10, 0, 0, 1), (4, 0, 0, 1)), None),
            ("Asia/Tokyo", "JST-9", None, (540, 0, 0, (0, 0, 0, 0), (0, 0, 0, 0)), None),
            # Daylight time through the whole first year: a period that starts on the second
            # Tuesday of December (8 December 2026, 14 December 2027) and ends as the footer's does;
            # right until 13 December 2027.
            ("America/Havana", "CST5CDT,M3.2.0/0,M11.1.0/1", cuba_2026,
             (-300, 1, 60, (12, 0, 2, 2), (11, 0, 0, 1)), dt.date(2027, 12, 14)),
        ]
        for zone, footer, override, expected, first_wrong in cases:
            with self.subTest(zone=zone):
                footer_rule = tzgen.convert(zone, footer, None).rule
                real = database(footer, override)
                rule = tzgen.fit_window(real, WINDOW, footer_rule)
                self.assertEqual(rule.signature(), expected)
                if override is None:
                    self.assertIs(rule, footer_rule, "a footer right in the window is kept")
                wrong = tzgen.wrong_days(rule, real, WINDOW.days)
                self.assertEqual(wrong[0] if wrong else None, first_wrong)

    def test_sections_split_where_members_differ(self):
        havana = tzgen.convert("America/Havana", "CST5CDT,M3.2.0/0,M11.1.0/1", None)
        new_york = tzgen.convert("America/New_York", "EST5EDT,M3.2.0,M11.1.0", None)
        havana.rule = tzgen.fit_window(database(havana.footer, cuba_2026), WINDOW, havana.rule)
        with contextlib.redirect_stderr(io.StringIO()):  # the other curated zones are missing here
            sections = tzgen.build_sections([havana, new_york])
        self.assertEqual({s.key: s.zones for s in sections},
                         {"CUBA": ["America/Havana"], "USE": ["America/New_York"]})


if __name__ == "__main__":
    unittest.main()
