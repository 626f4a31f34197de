// The clock: seconds since midnight, date and time of day, optionally frozen
// by DFTLAB_CLOCK / DFTLAB_DATE so that runs compare byte for byte.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "console/console_impl.h"

namespace dftlab {

namespace {
constexpr int SECONDS_PER_DAY = 86400;

// Reads "NN<sep>NN<sep>NNNN..." as numbers: true when `text` has exactly the
// digits and separators of `pattern` (9 for a digit).
bool matches(const char* text, const char* pattern) {
  if (!text) return false;
  for (; *pattern; ++pattern, ++text) {
    if (*pattern == '9' ? !(*text >= '0' && *text <= '9') : *text != *pattern) return false;
  }
  return *text == 0;
}
int number_at(const char* text, int at, int length) {
  int v = 0;
  for (int i = 0; i < length; ++i) v = v * 10 + (text[at + i] - '0');
  return v;
}

struct LocalTime {
  std::tm tm{};
  double seconds_since_midnight = 0;
};
LocalTime local_now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalTime t;
  localtime_r(&ts.tv_sec, &t.tm);
  t.seconds_since_midnight =
      t.tm.tm_hour * 3600.0 + t.tm.tm_min * 60.0 + t.tm.tm_sec + ts.tv_nsec / 1e9;
  return t;
}
std::string two_digit_groups(int a, int b, int c, char sep, int last_width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%0*d", a, sep, b, sep, last_width, c);
  return buf;
}
}  // namespace

std::optional<int> frozen_clock_from_environment() {
  const char* v = std::getenv("DFTLAB_CLOCK");
  if (!matches(v, "99:99:99")) return std::nullopt;
  int h = number_at(v, 0, 2), m = number_at(v, 3, 2), s = number_at(v, 6, 2);
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return h * 3600 + m * 60 + s;
}

std::optional<std::string> frozen_date_from_environment() {
  const char* v = std::getenv("DFTLAB_DATE");
  if (!matches(v, "99-99-9999")) return std::nullopt;
  int month = number_at(v, 0, 2), day = number_at(v, 3, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return std::string(v);
}

float clock_seconds(Console& con) {
  if (con.impl().frozen_seconds) return float(*con.impl().frozen_seconds);
  return float(local_now().seconds_since_midnight);
}

std::string clock_time(Console& con) {
  int s;
  if (con.impl().frozen_seconds) {
    s = *con.impl().frozen_seconds;
  } else {
    std::tm tm = local_now().tm;
    s = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  }
  return two_digit_groups(s / 3600, s / 60 % 60, s % 60, ':', 2);
}

std::string clock_date(Console& con) {
  if (con.impl().frozen_date) return *con.impl().frozen_date;
  std::tm tm = local_now().tm;
  return two_digit_groups(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, '-', 4);
}

float elapsed_since(Console& con, float start) {
  Real elapsed = Real(clock_seconds(con)) - Real(start);
  if (elapsed < 0) elapsed += SECONDS_PER_DAY;  // the clock passed midnight
  if (elapsed < 0) elapsed = 0;                 // a start that was no clock reading
  return float(elapsed);
}

float random_uniform(Console& con) { return con.random().next(); }

void FrontEnd::pause(const Screen& screen, double seconds) {
  present(screen, true);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void pause_seconds(Console& con, Real seconds) {
  check_break(con);
  if (!(seconds > 0)) return;
  // At most a day: the front ends count the wait in milliseconds or less, and a
  // far larger value would not fit their clocks.
  constexpr Real LONGEST_PAUSE = SECONDS_PER_DAY;
  con.front_end().pause(con.screen(), double(std::min(seconds, LONGEST_PAUSE)));
  check_break(con);
}

}  // namespace dftlab
