// Print lists (line fit, 14-column zones, line ends) and the text output onto
// the screen.
#include "console/console_impl.h"

namespace dftlab {

namespace {
constexpr int LINE_WIDTH = 80;
constexpr int ZONE_WIDTH = 14;

// Starts a new line first when the text would not fit in what is left of the
// current one (never from column 0, so a text longer than a line still wraps).
void write_fitted(TextOutput& out, const std::string& text) {
  int used = out.column();
  if (used != 0 && int(text.size()) > LINE_WIDTH - used) out.new_line();
  out.write(text);
}

void next_zone(TextOutput& out) {
  int c = out.column();
  int blanks = ZONE_WIDTH - c % ZONE_WIDTH;
  if (c + blanks + ZONE_WIDTH > LINE_WIDTH)
    out.new_line();
  else
    out.write(std::string(std::size_t(blanks), ' '));
}
}  // namespace

void print_items(TextOutput& out, std::initializer_list<PrintItem> items) {
  bool ends_with_separator = false;
  for (const PrintItem& item : items) {
    ends_with_separator = item.type == PrintItem::Type::separator;
    switch (item.type) {
      case PrintItem::Type::separator:
        if (item.symbol == ',') next_zone(out);
        break;
      case PrintItem::Type::spaces:
        if (item.count > 0) out.write(std::string(std::size_t(item.count % LINE_WIDTH), ' '));
        break;
      case PrintItem::Type::text:
        write_fitted(out, item.text);
        break;
      case PrintItem::Type::number:
        write_fitted(out, format_number(item.number) + " ");
        break;
    }
  }
  if (!ends_with_separator) out.new_line();
}

// --------------------------------------------------------------------------- screen

void ScreenOutput::put(unsigned char ch) {
  Screen& s = con_.screen();
  if (s.wrap_pending && s.cursor_col == Screen::columns) new_line();
  s.wrap_pending = false;
  if (s.cursor_row < 1 || s.cursor_row > s.rows) s.cursor_row = 1;
  if (s.cursor_col < 1 || s.cursor_col > Screen::columns) s.cursor_col = 1;
  s.put_char(s.cursor_row, s.cursor_col, ch);
  if (s.cursor_col < Screen::columns)
    ++s.cursor_col;
  else
    s.wrap_pending = true;
}

void ScreenOutput::write(std::string_view text) {
  for (char c : text) put(static_cast<unsigned char>(c));
  con_.drawn();
}

void ScreenOutput::new_line() {
  Screen& s = con_.screen();
  s.wrap_pending = false;
  int bottom = s.rows - 1;  // the last row lies outside the scrolling area
  if (s.cursor_row < bottom) {
    ++s.cursor_row;
  } else {
    s.scroll_up(1, bottom);
    s.cursor_row = bottom;
  }
  s.cursor_col = 1;
  s.touch();
  con_.drawn();
}

int ScreenOutput::column() const {
  const Screen& s = con_.screen();
  if (s.wrap_pending && s.cursor_col == Screen::columns) return Screen::columns;
  return s.cursor_col - 1;
}

void ScreenOutput::erase_back() {
  Screen& s = con_.screen();
  if (s.wrap_pending && s.cursor_col == Screen::columns) {
    s.wrap_pending = false;
  } else if (s.cursor_col > 1) {
    --s.cursor_col;
  } else if (s.cursor_row > 1) {
    --s.cursor_row;
    s.cursor_col = Screen::columns;
  } else {
    return;
  }
  s.put_char(s.cursor_row, s.cursor_col, ' ');
}

}  // namespace dftlab
