// Keys and line input: polling, waiting, and the edited line with its redo.
#include <type_traits>

#include "console/console_impl.h"

namespace dftlab {

namespace {
constexpr std::size_t LONGEST_LINE = 255;
constexpr char ENTER = 13;
constexpr char BACKSPACE = 8;
constexpr char CONTROL_C = 3;
constexpr char ESCAPE = 27;

// One key of a wait, with the break checked before and after it.
std::string next_key(Console& con) {
  check_break(con);
  std::string key = con.front_end().wait_key(con.screen());
  check_break(con);
  return key;
}
}  // namespace

std::string read_key(Console& con) {
  check_break(con);
  std::string key = con.front_end().poll_key(con.screen());
  if (!key.empty()) con.record_screen();
  return key;
}

std::string wait_key(Console& con) {
  check_break(con);
  con.record_screen();
  return next_key(con);
}

FieldKind LineTarget::kind() const {
  switch (target_.index()) {
    case 0:
      return FieldKind::string;
    case 1:
      return FieldKind::single;
    case 2:
      return FieldKind::dbl;
    default:
      return FieldKind::int16;
  }
}

void LineTarget::assign(const ParsedLine& line, int position) const {
  std::visit(
      [&](auto* target) {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, std::string>)
          *target = line.strings[position];
        else if constexpr (std::is_same_v<T, int>)
          *target = int(line.numbers[position]);
        else
          *target = line.numbers[position];
      },
      target_);
}

namespace {
// Reads one line with echo: characters are appended (up to LONGEST_LINE),
// Backspace removes the last one, Escape the whole line, Enter ends it and
// Control-C breaks. Other keys are ignored.
std::string edit_line(Console& con) {
  auto& out = static_cast<ScreenOutput&>(con.screen_output());
  // The text cursor stands at the end of the line while it is typed.
  struct ShownCursor {
    Screen& screen;
    explicit ShownCursor(Screen& s) : screen(s) { set(true); }
    ~ShownCursor() { set(false); }
    void set(bool shown) {
      screen.line_input = shown;
      screen.touch();
    }
  } shown_cursor(con.screen());
  std::string line;
  for (;;) {
    std::string key = next_key(con);
    if (key.size() != 1) continue;  // extended keys do not edit
    char c = key[0];
    if (c == ENTER) return line;
    if (c == CONTROL_C) break_program(con);
    if (c == BACKSPACE || c == ESCAPE) {
      do {
        if (line.empty()) break;
        line.pop_back();
        out.erase_back();
      } while (c == ESCAPE);
      con.drawn();
      continue;
    }
    if (static_cast<unsigned char>(c) < 32 || line.size() >= LONGEST_LINE) continue;
    line += c;
    out.write(key);
  }
}
}  // namespace

void input_line(Console& con, std::string_view prompt, std::initializer_list<LineTarget> targets) {
  if (targets.size() == 0 || targets.size() > 3) raise_error("Illegal function call");
  FieldKind kinds[3] = {FieldKind::string, FieldKind::string, FieldKind::string};
  std::size_t n = 0;
  for (const LineTarget& t : targets) kinds[n++] = t.kind();
  TextOutput& out = con.screen_output();
  for (;;) {
    check_break(con);
    out.write(std::string(prompt) + "? ");
    con.record_screen();
    std::string line = edit_line(con);
    out.new_line();
    ParsedLine parsed;
    switch (n) {
      case 1:
        parsed = parse_input_line(line, {kinds[0]});
        break;
      case 2:
        parsed = parse_input_line(line, {kinds[0], kinds[1]});
        break;
      default:
        parsed = parse_input_line(line, {kinds[0], kinds[1], kinds[2]});
        break;
    }
    if (parsed.verdict == LineVerdict::accepted) {
      int position = 0;
      for (const LineTarget& t : targets) t.assign(parsed, position++);
      return;
    }
    if (parsed.verdict == LineVerdict::overflow) {
      if (out.column() != 0) out.new_line();
      out.write("Overflow");
      out.new_line();
    }
    if (out.column() != 0) out.new_line();
    out.write("Redo from start");
    out.new_line();
  }
}

}  // namespace dftlab
