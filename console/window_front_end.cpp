// The window front end (SDL2): the screen as a 4:3 picture in a resizable
// window, scaled crisply (nearest neighbour) and letterboxed;
// key presses as character codes or character 0 plus the scan code.
#include "console/front_end.h"

#ifdef DFTLAB_HAVE_SDL2

#include <SDL.h>
#include <errno.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "console/code_page.h"
#include "console/font.h"

namespace dftlab {
namespace {

constexpr int text_picture_height = 400;  // 25 rows of 16 pixel rows in the text mode

std::string extended_key(int scan_code) { return std::string(1, '\0') + char(scan_code); }

// Scan code of a key without a character code, 0 for any other key. The keypad
// is read by position, its digits only when NumLock is off (else they arrive as
// text).
int scan_code_of(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    default: break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return 59 + int(key.sym - SDLK_F1);
  if (key.mod & KMOD_NUM) return 0;
  switch (key.scancode) {
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    default: return 0;
  }
}

// The key a key press gives by itself (characters come as text input), "" for none.
std::string key_of(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_BACKSPACE: return "\x08";
    case SDLK_TAB: return "\t";
    default: break;
  }
  int code = scan_code_of(key);
  return code ? extended_key(code) : "";
}

bool is_break(const SDL_Keysym& key) {
  if (!(key.mod & KMOD_CTRL)) return false;
  return key.sym == SDLK_c || key.sym == SDLK_PAUSE || key.sym == SDLK_CANCEL ||
         key.scancode == SDL_SCANCODE_PAUSE;
}

// Decodes UTF-8 text input into code points.
std::vector<char32_t> code_points(const char* text) {
  std::vector<char32_t> out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    int length = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? *p : char32_t(*p & (0x7F >> length));
    ++p;
    for (int i = 1; i < length && (*p & 0xC0) == 0x80; ++i, ++p) code = (code << 6) | (*p & 0x3F);
    out.push_back(code);
  }
  return out;
}

// The largest 4:3 rectangle centred in an output of w x h pixels.
SDL_Rect picture_rect(int w, int h) {
  SDL_Rect r{0, 0, w, h};
  if (w * 3 > h * 4) {
    r.w = (h * 4 + 1) / 3;
    r.x = (w - r.w) / 2;
  } else {
    r.h = (w * 3 + 2) / 4;
    r.y = (h - r.h) / 2;
  }
  return r;
}

uint32_t argb(int palette_index) {
  Rgb c = palette_colour(palette_index & 15);
  return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// The window's title: the program's own name (glibc keeps it).
const char* program_title() { return program_invocation_short_name; }

class WindowFrontEnd final : public FrontEnd {
 public:
  WindowFrontEnd(SDL_Window* window, SDL_Renderer* renderer)
      : window_(window), renderer_(renderer) {
    SDL_StartTextInput();
  }

  ~WindowFrontEnd() override { shut_down(); }

  std::string poll_key(const Screen& screen) override {
    present(screen, false);
    throw_if_closed();
    if (break_pressed_) return "";  // the console's next key access takes the break
    return take_key();
  }

  std::string wait_key(const Screen& screen) override {
    hold_frame(false);
    for (;;) {
      present(screen, true);
      throw_if_closed();
      if (!keys_.empty()) return take_key();
      SDL_Event event;
      // Sleeps until something happens; a failing event queue cannot deliver
      // keys any more, so the input has ended rather than being polled for ever.
      if (!SDL_WaitEvent(&event)) throw EndOfInput{};
      handle(event);
    }
  }

  // Keys typed meanwhile stay waiting; a break ends the pause early, for the
  // console to take.
  void pause(const Screen& screen, double seconds) override {
    Uint64 end = SDL_GetTicks64() + Uint64(std::max(0.0, seconds) * 1000 + 0.5);
    for (;;) {
      present(screen, true);
      throw_if_closed();
      Uint64 time = SDL_GetTicks64();
      if (break_pressed_ || time >= end) return;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, int(std::min<Uint64>(end - time, 1u << 30)))) handle(event);
    }
  }

  void present(const Screen& screen, bool now) override {
    pump_events();
    if (closed_ || !window_ || frame_held()) return;
    bool changed = redraw_ || !shown_valid_ || screen.generation != shown_generation_ ||
                   (screen.cursor_shown() && (screen.cursor_row != shown_cursor_row_ ||
                                              screen.cursor_col != shown_cursor_col_));
    if (!changed) return;
    Uint64 time = SDL_GetTicks64();
    if (!now && !redraw_ && time - last_present_ < 20) return;
    last_present_ = time;
    draw(screen);
  }

  bool interactive() const override { return true; }

  bool take_break() override {
    collect_events();
    bool pressed = break_pressed_;
    break_pressed_ = false;
    return pressed;
  }

  void flush_keys() override {
    collect_events();
    keys_.clear();
  }

  void shut_down() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    if (window_) SDL_Quit();
    window_ = nullptr;
  }

 private:
  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        close_window();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_window();
        else redraw_ = true;  // exposed, resized, shown again
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (is_break(key)) {
          // Control-C is the break; it also reaches the line editor as its character.
          break_pressed_ = true;
          keys_.push_back("\x03");
          break;
        }
        std::string k = key_of(key);
        if (!k.empty()) keys_.push_back(k);
        break;
      }
      case SDL_TEXTINPUT:
        for (char32_t code : code_points(event.text.text)) {
          int ch = code_page_byte(code);
          if (ch > 0) keys_.push_back(std::string(1, char(ch)));
        }
        break;
      default:
        break;
    }
  }

  void close_window() {
    closed_ = true;
    if (window_) SDL_HideWindow(window_);
  }

  void collect_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
  }

  // Keeps the window responsive while a program computes; a close is reported
  // once from here, then from every key access.
  void pump_events() {
    collect_events();
    if (closed_ && !close_reported_) {
      close_reported_ = true;
      throw WindowClosed{};
    }
  }

  void throw_if_closed() {
    if (closed_) {
      close_reported_ = true;
      throw WindowClosed{};
    }
  }

  std::string take_key() {
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // The screen as ARGB pixels: the pixel surface in a graphics mode, the text
  // grid in the 8 x 16 font (with the cursor as an underline) in the text mode.
  void paint(const Screen& screen, int& w, int& h) {
    if (screen.graphics() && screen.width > 0) {
      w = screen.width;
      h = screen.height;
      picture_.resize(std::size_t(w) * std::size_t(h));
      // The two-colour mode shows every non-zero colour as the foreground. The
      // colours are looked up once a picture: a live display paints 60 a second.
      const bool two_colour = screen.mode == 11;
      uint32_t colours[256];
      for (int c = 0; c < 256; ++c) colours[c] = argb(two_colour ? (c ? 15 : 0) : c);
      for (std::size_t i = 0; i < picture_.size(); ++i) picture_[i] = colours[screen.pixels[i]];
      if (screen.cursor_shown()) paint_graphics_cursor(screen, colours);
      return;
    }
    w = Screen::columns * 8;
    h = text_picture_height;
    picture_.assign(std::size_t(w) * std::size_t(h), argb(0));
    for (int row = 1; row <= std::min(screen.rows, h / 16); ++row) {
      for (int col = 1; col <= Screen::columns; ++col) {
        const Cell& cell = screen.cell(row, col);
        const uint8_t* glyph = font_glyph(16, cell.ch);
        uint32_t fg = argb(cell.fg), bg = argb(cell.bg);
        bool cursor = row == screen.cursor_row && col == screen.cursor_col;
        for (int y = 0; y < 16; ++y) {
          uint8_t bits = glyph[y];
          if (cursor && y >= 14) bits = 0xFF;
          uint32_t* out = &picture_[std::size_t((row - 1) * 16 + y) * std::size_t(w) +
                                    std::size_t((col - 1) * 8)];
          for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        }
      }
    }
  }

  // The text cursor of a line typed in a graphics mode: the two lowest pixel
  // rows of its cell in the foreground colour, as the text mode shows it.
  void paint_graphics_cursor(const Screen& screen, const uint32_t* colours) {
    const int row = std::clamp(screen.cursor_row, 1, screen.rows);
    const int col = std::clamp(screen.cursor_col, 1, int(Screen::columns));
    for (int y = row * screen.cell_height - 2; y < row * screen.cell_height; ++y) {
      if (y < 0 || y >= screen.height) continue;
      for (int x = (col - 1) * 8; x < col * 8 && x < screen.width; ++x)
        picture_[std::size_t(y) * std::size_t(screen.width) + std::size_t(x)] = colours[screen.fg];
    }
  }

  void draw(const Screen& screen) {
    int w = 0, h = 0;
    paint(screen, w, h);
    if (!texture_ || w != texture_w_ || h != texture_h_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, w, h);
      texture_w_ = w;
      texture_h_ = h;
      if (!texture_) return;
    }
    SDL_UpdateTexture(texture_, nullptr, picture_.data(), w * 4);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    SDL_Rect target = picture_rect(out_w, out_h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    redraw_ = false;
    shown_valid_ = true;
    shown_generation_ = screen.generation;
    shown_cursor_row_ = screen.cursor_row;
    shown_cursor_col_ = screen.cursor_col;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  std::vector<uint32_t> picture_;
  std::deque<std::string> keys_;
  bool break_pressed_ = false;
  bool closed_ = false, close_reported_ = false;
  bool redraw_ = true, shown_valid_ = false;
  unsigned long shown_generation_ = 0;
  int shown_cursor_row_ = 0, shown_cursor_col_ = 0;
  Uint64 last_present_ = 0;
};

}  // namespace

namespace {

// True when the renderer draws through OpenGL emulated on the processor.
bool drawn_by_software_opengl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const unsigned char* name = get_string(0x1F01);  // GL_RENDERER
  if (!name) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
         text.find("Software") != std::string::npos;
}

}  // namespace

std::unique_ptr<FrontEnd> make_window_front_end() {
  // The program's own Control-C handling stays with the console.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // Start at the largest whole multiple of 640 x 480 that fits the desktop.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / 640, (usable.h - 64) / 480));
  SDL_Window* window = SDL_CreateWindow(program_title(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer && drawn_by_software_opengl(renderer)) {
    // Without a graphics card, OpenGL is emulated on the processor at a cost
    // many times that of SDL's own software renderer for one scaled picture.
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  return std::make_unique<WindowFrontEnd>(window, renderer);
}

}  // namespace dftlab

#else

namespace dftlab {
std::unique_ptr<FrontEnd> make_window_front_end() { return nullptr; }
}  // namespace dftlab

#endif
