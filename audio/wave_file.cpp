// .WAV files of soundbench: the header template, the load with its PROCEED
// question, the reload, the sum of a second file, the save and its gain dialogue.
#include <algorithm>
#include <functional>

#include "audio/soundbench.h"
#include "audio/wave_format.h"

namespace dftlab::soundbench {

namespace {

constexpr int load_file = 1;

// The bytes of the file open as load_file with 1-byte records.
class OpenBytes {
 public:
  explicit OpenBytes(Console& con) : con_(con) { random_file_field(con, load_file, 1, field_); }
  int operator()(int64_t offset) {
    random_file_get(con_, load_file, Real(offset + 1));
    return static_cast<unsigned char>(field_.value()[0]);
  }

 private:
  Console& con_;
  FieldVar field_;
};

// Frame i of the data as one value: the channels summed; 16-bit samples are
// two's complement, low byte first; 8-bit samples are the byte minus 127.
Real read_frame(OpenBytes& bytes, const WaveLayout& w, int64_t i) {
  Real sum = 0;
  int64_t at = w.data_offset + i * w.frame_bytes();
  for (int channel = 0; channel < w.channels; ++channel) {
    if (w.bits == 16) {
      int value = bytes(at) | bytes(at + 1) << 8;
      if (value >= 32768) value -= 65536;
      sum += value;
      at += 2;
    } else {
      sum += bytes(at) - 127;
      at += 1;
    }
  }
  return sum;
}

struct OpenedWave {
  bool ok = false;
  std::string problem;
  WaveLayout layout;
};

// Opens an existing file as load_file and finds its layout; the file stays open
// only when it can be read.
OpenedWave open_wave(Workbench& st, const std::string& name) {
  OpenedWave opened;
  if (!random_file_open_existing(st.con, name, load_file, 1)) {
    opened.problem = "FILE NOT FOUND: " + name;
    return opened;
  }
  OpenBytes bytes(st.con);
  opened.layout = find_wave_layout(bytes, file_length(st.con, load_file));
  if (!opened.layout.problem.empty()) {
    file_close(st.con, load_file);
    opened.problem = opened.layout.problem + ": " + name;
    return opened;
  }
  opened.ok = true;
  return opened;
}

// The number of frames the arrays take from a file of `frames`, with a line
// saying how many are left out when there are more than `room`.
int64_t frames_that_fit(Workbench& st, int64_t frames, int64_t room) {
  if (frames <= room) return frames;
  console_print(st.con, "ONLY", long(room), "SAMPLES FIT:", long(frames - room), "LEFT OUT");
  return room;
}

enum class LoadOutcome { loaded, declined, refused };
struct LoadResult {
  LoadOutcome outcome;
  std::string problem;
};

// Loads `name` into the arrays. Nothing of the state changes unless the load
// completes: a refused or declined load leaves the loaded data, its name, rate
// and counts as they were.
LoadResult read_wave_file(Workbench& st, const std::string& name) {
  Console& con = st.con;
  OpenedWave opened = open_wave(st, name);
  if (!opened.ok) return {LoadOutcome::refused, opened.problem};
  const WaveLayout& w = opened.layout;

  console_print(con, Single(Real(w.frames())), " AFTER WORDSIZE & # CHANNELS");
  const int largest = st.profile.largest_exponent;
  const int64_t count = frames_that_fit(st, w.frames(), int64_t(1) << largest);
  if (st.proceed_pending != 0) {
    st.proceed_pending = 0;
    console_print(con, "FREE MEMORY =", long(free_memory(con)));
    console_print(con, "8 * QF = ", Single(8 * Real(count)), " PROCEED?", semicolon);
    wait_menu_key(st.con, st.menu.key);
    if (st.menu.key == "N" || st.menu.key == "n") {
      file_close(con, load_file);
      return {LoadOutcome::declined, "NOTHING LOADED"};
    }
  }

  int q = 10;
  while (q < largest && (int64_t(1) << q) < count) ++q;
  if (st.menu.key == "Q" || st.menu.key == "q") q = largest;

  st.wave_file_name = name;
  st.sample_rate = Real(w.rate);
  st.sample_count = Real(count);
  st.channel_count = w.channels;
  st.bits_per_sample = w.bits;
  st.points = make_point_count(q);
  st.quarter_minus_one = st.points.n / 4 - 1;
  array_dim(st.arrays.C, 0, st.points.n);
  array_dim(st.arrays.S, 0, st.points.n);
  st.record_seconds = Real(st.points.n) / st.sample_rate;

  OpenBytes bytes(con);
  for (int64_t i = 0; i < count; ++i) st.arrays.S[int(i)] = read_frame(bytes, w, i);
  file_close(con, load_file);
  st.data_loaded = true;
  if (st.weighting_enabled == 1) apply_sine_power_weighting(st);
  console_clear(con);
  show_time_graph(st);
  return {LoadOutcome::loaded, ""};
}

// The file-name prompt of the load and the sum, after `start` has run; "PATH"
// changes the load path and asks again. Returns the load path with the typed name.
std::string ask_load_name(Workbench& st, const std::function<void()>& start) {
  for (;;) {
    start();
    console_print(st.con, "FILENAME ('PATH' TO CHANGE PATH)", st.load_path, semicolon);
    std::string typed;
    input_line(st.con, "", {typed});
    if (typed != "PATH") return st.load_path + typed;
    ask_load_path(st);
  }
}

// Splits the whole part of `value` into `count` bytes at `offset`, low byte first.
void patch_bytes(std::array<int, 44>& header, int offset, Real value, int count) {
  Real rest = floor_value(value);
  for (int i = 0; i < count; ++i) {
    const Real high = floor_value(rest / 256);
    header[std::size_t(offset + i)] = int(rest - high * 256);
    rest = high;
  }
}

}  // namespace

void read_header_template(Workbench& st) {
  DataList header_lines{82, 73, 70, 70, 187, 23, 0,  0,  87, 65,  86, 69, 102, 109, 116,
                        32, 16, 0,  0,  0,   1,  0,  1,  0,  34,  86, 0,  0,   17,  43,
                        0,  0,  2,  0,  16,  0,  100, 97, 116, 97, 0,  0,  1,   0};
  for (int& entry : st.header_template) read_data_item(header_lines, entry);
}

void load_wave_file(Workbench& st) {
  std::string problem;
  for (;;) {
    std::string name = ask_load_name(st, [&] {
      console_clear(st.con);
      st.proceed_pending = 1;
      if (!problem.empty()) console_print(st.con, problem);
      problem.clear();
    });
    if (right_part(name, 4) != ".WAV") name += ".WAV";
    const LoadResult result = read_wave_file(st, name);
    st.proceed_pending = 0;
    if (result.outcome == LoadOutcome::loaded) return;
    if (!st.data_loaded) {
      problem = result.problem;  // the first load: nothing to go back to, so ask again
      continue;
    }
    if (result.outcome == LoadOutcome::refused) {
      pause_with_message(st.con, result.problem, st.menu.key);
    } else {
      console_clear(st.con);
      show_time_graph(st);
    }
    return;
  }
}

void reload_wave_file(Workbench& st) {
  const LoadResult result = read_wave_file(st, st.wave_file_name);
  if (result.outcome == LoadOutcome::refused) pause_with_message(st.con, result.problem, st.menu.key);
}

void sum_second_wave_file(State& st) {
  Console& con = st.con;
  console_clear(con);
  const std::string name = ask_load_name(st, [] {});
  OpenedWave opened = open_wave(st, name);
  if (!opened.ok) {
    pause_with_message(st.con, opened.problem, st.menu.key);
    return;
  }
  const WaveLayout& w = opened.layout;
  console_print(con, Single(Real(w.frames())), " AFTER WORDSIZE");
  const int64_t count = frames_that_fit(st, w.frames(), st.points.n);
  // When the window is on it weights what this file adds; the loaded part was
  // weighted at its load.
  OpenBytes bytes(con);
  for (int64_t i = 0; i < count; ++i) {
    const int index = int(i);
    const Real weight = st.weighting_enabled == 1 ? sine_power_weight(index, st.points.n) : 1;
    st.arrays.S[index] = st.arrays.S[index] + weight * read_frame(bytes, w, i);
  }
  file_close(con, load_file);
  st.wave_file_name = name;
  st.sample_count = Real(count);
  st.channel_count = w.channels;
  st.bits_per_sample = w.bits;
  if (count < w.frames()) input_line(con, "C/R TO CONTINUE", {st.menu.key});
  console_clear(con);
  show_time_graph(st);
}

std::string patched_wave_header(Workbench& st) {
  const Real n = st.points.n;
  patch_bytes(st.header_template, 4, 2 * n + 36, 3);
  patch_bytes(st.header_template, 40, 2 * n, 3);
  // Rate and byte rate take all four bytes, so rates above 65535 are written whole.
  patch_bytes(st.header_template, 24, st.sample_rate, 4);
  patch_bytes(st.header_template, 28, 2 * Real(st.sample_rate), 4);
  std::string header;
  for (int b : st.header_template) header += char(b);
  return header;
}

void save_wave_file(Workbench& st) {
  Console& con = st.con;
  console_print(con, " SET GAIN (Y/N)?");
  wait_menu_key(st.con, st.menu.key);
  if (st.menu.key == "Y" || st.menu.key == "y") set_gain_from_peak(st);
  std::string bytes = patched_wave_header(st);

  std::string typed;
  for (;;) {
    console_print(con);
    console_print(con, "FILENAME ('PATH' TO CHANGE PATH) ", st.save_path, semicolon);
    input_line(con, "", {typed});
    if (typed != "PATH") break;
    ask_save_path(st);
  }
  st.save_file_name = st.save_path + typed;

  // Samples beyond 16 bits are clipped to the nearest 16-bit value and counted.
  long clipped = 0;
  for (int i = 0; i < st.points.n; ++i) {
    Real value = floor_value(st.arrays.S[i] * Real(st.output_gain));
    if (value > 32767 || value < -32768) {
      value = std::clamp<Real>(value, -32768, 32767);
      ++clipped;
    }
    bytes += int_to_bytes(round_to_int(value));
  }
  try {
    write_whole_file(con, st.save_file_name, bytes);
  } catch (const FatalError& error) {
    if (!is_file_name_error(error.message)) throw;
    pause_with_message(st.con, "CANNOT WRITE " + st.save_file_name + ": NOTHING SAVED", st.menu.key);
    return;
  }
  if (clipped > 0) {
    console_print(con, "CLIPPED", clipped, "SAMPLES TO 16 BITS");
    input_line(con, "C/R TO CONTINUE", {st.menu.key});
  }
}

void set_gain_from_peak(Workbench& st) {
  Console& con = st.con;
  Single peak = 0;
  for (int i = 0; i < st.points.n; ++i)
    if (absolute(st.arrays.S[i]) > peak) peak = absolute(st.arrays.S[i]);
  console_print(con);
  console_print(con, "THE PEAK VALUE IN THE ARRAY IS ", peak);
  Single gain = 0;
  do {
    // A silent signal, or one so faint that the gain to the reference peak lies
    // beyond the single range, has no largest gain to suggest.
    const Real largest_gain = peak > 0 ? Real(GAIN_REFERENCE_PEAK) / peak : 0;
    if (peak > 0 && fits_single(largest_gain)) console_print(con, "MAXIUM GAIN = ", largest_gain);
    input_line(con, "NEW GAIN = ", {gain});
  } while (gain == 0);
  st.output_gain = gain;
  console_print(con, "GAIN = ", st.output_gain);
  input_line(con, "C/R TO CONTINUE", {st.menu.key});
}

}  // namespace dftlab::soundbench
