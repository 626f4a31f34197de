// Instrument harmonics: the capture from the spectrum (main-menu key 3), the
// harmonics file load (file-menu key 6) and the note builder.
#include <algorithm>
#include <array>

#include "audio/soundbench.h"

namespace dftlab::soundbench {

namespace {

constexpr int harmonics_file = 3;

// Slot of the first value of element E's band for a bandwidth of b bins.
int element_slot(int element, int b) { return 2 * element * b; }

// Typed hertz as bins, and whether they round to a bin within lowest..highest.
// Values beyond the range are refused before rounding, so no typed value
// overflows the rounding.
bool bins_within(Real bins, int lowest, int highest) {
  return bins >= lowest - 0.5L && bins <= highest + 0.5L;
}

// The bandwidth in bins, asked again until it lies within 0..72 bins.
int ask_synth_bandwidth(State& st) {
  for (;;) {
    Single hertz = 0;
    input_line(st.con, "BANDWIDTH FOR ALL ELEMENTS", {hertz});
    const Real bins = hertz * Real(st.record_seconds);
    if (bins_within(bins, 0, MAX_SYNTH_BANDWIDTH)) return round_to_int(bins);
    console_print(st.con, "BANDWIDTH MUST BE 0 TO", Single(MAX_SYNTH_BANDWIDTH / Real(st.record_seconds)),
                  "HZ");
  }
}

// Element E's centre in bins, asked again until its band cf - b .. cf + b lies
// within the arrays.
int ask_element_centre(State& st, int element, int b) {
  const int n = st.points.n;
  for (;;) {
    console_print(st.con, "FREQUENCY CF0 FOR ELEMENT", element, semicolon);
    Single hertz = 0;
    input_line(st.con, "", {hertz});
    const Real bins = hertz * Real(st.record_seconds);
    // The band's ends are judged from the rounded centre, as the capture reads them:
    // with an odd b a centre half a bin inside an end rounds (to even) past it.
    if (bins_within(bins, b, n - b)) {
      const int cf = round_to_int(bins);
      if (cf - b >= 0 && cf + b <= n) return cf;
    }
    console_print(st.con, "CF0 MUST BE", Single(b / Real(st.record_seconds)), "TO",
                  Single((n - b) / Real(st.record_seconds)), "HZ");
  }
}

// Whether one field of the file is a number a table slot can hold, and its value.
bool is_table_number(const std::string& field, Real& value) {
  const NumericField parsed = parse_numeric_field(field);
  if (!parsed.any_digit || parsed.overflow || parsed.length != field.size()) return false;
  if (!within_single_range(parsed.value)) return false;
  value = parsed.value;
  return true;
}

// Reads the 1342 numbers of the open harmonics file into `values` as numbers are
// read from a text file: a number also ends at a blank, and empty lines (or the
// empty field after a comma at a line end) are passed over. Returns an empty
// text, or the problem found.
std::string read_harmonics_numbers(State& st, std::array<Single, 2 * HARMONICS_FILE_SLOTS>& values) {
  const std::string name = HARMONICS_FILE_NAME;
  std::size_t count = 0;
  while (count < values.size()) {
    std::string field;
    try {
      text_file_input(st.con, harmonics_file, {field});
    } catch (const FatalError& error) {
      if (error.message != "Input past end of file") throw;
      return "ONLY " + std::to_string(count) + " OF " + std::to_string(values.size()) +
             " NUMBERS IN " + name + " - NOTHING LOADED";
    }
    for (std::size_t at = 0; count < values.size();) {
      at = field.find_first_not_of(" \t", at);
      if (at == std::string::npos) break;
      const std::size_t end = std::min(field.find_first_of(" \t", at), field.size());
      Real value = 0;
      if (!is_table_number(field.substr(at, end - at), value))
        return "FIELD " + std::to_string(count + 1) + " OF " + name + " IS NOT A NUMBER - NOTHING LOADED";
      values[count++] = value;
      at = end;
    }
  }
  return "";
}

}  // namespace

void capture_instrument_harmonics(State& st) {
  Console& con = st.con;
  Synthesizer& synth = st.synth;
  console_clear(con);
  console_print(con, "THIS ROUTINE WILL SAVE THE HARMONICS SELECTED IN THE ARRAYS");
  console_print(con, "CD(X) AND SD(X) TO BE USED LATER IN THE SYNTHESIS OF A SONG.");
  console_print(con, "THIS ALGORITHM IS IMPERFECT AS IT STANDS BUT WILL SERVE TO DEMONSTRATE");
  console_print(con, "THE BASIC PRINCIPLE INVOLVED IN A HIGH QUALITY SYNTHESIZER.");
  console_print(con, "INPUT BASIC INSTRUMENT SOUND ELEMENTS");
  const int b = ask_synth_bandwidth(st);
  synth.synth_bandwidth = b;
  HarmonicTable& table = synth.harmonics;
  for (int element = 0; element < HARMONIC_ELEMENTS; ++element) {
    const int cf = ask_element_centre(st, element, b);
    const int first_slot = element_slot(element, b);
    for (int j = cf - b; j <= cf + b; ++j) {
      table.CD[first_slot + j - (cf - b)] = st.arrays.C[j];
      table.SD[first_slot + j - (cf - b)] = st.arrays.S[j];
    }
    table.CD[first_slot] = cf;
  }
  build_note_spectrum(st);
}

void build_note_spectrum(State& st) {
  const Synthesizer& synth = st.synth;
  const HarmonicTable& table = synth.harmonics;
  const int n = st.points.n;
  for (int i = 0; i <= n; ++i) {
    st.arrays.C[i] = 0;
    st.arrays.S[i] = 0;
  }
  const int b = round_to_int(synth.synth_bandwidth);
  // Only the capture and the harmonics file set the bandwidth, both within 0..72.
  if (b < 0 || b > MAX_SYNTH_BANDWIDTH) raise_error("Subscript out of range");
  const Real rise = power(Real(SEMITONE_RATIO), synth.note_semitones) - 1;
  for (int element = 0; element < HARMONIC_ELEMENTS; ++element) {
    const int first_slot = element_slot(element, b);
    const Real cf = table.CD[first_slot];
    const Real moved_centre = cf * (1 + rise);
    // A band moved wholly outside the arrays (a centre far off in a harmonics
    // file) places nothing; this also keeps the shift within the rounding range.
    if (!(moved_centre + b >= -1 && moved_centre - b <= n + 1)) continue;
    const int shift = round_to_int(cf * rise);
    Single i;
    for (CountedLoop<Single> loop(i, cf - b + 1, cf + b - 1); loop.more(); loop.next()) {
      const int bin = round_to_int(i + shift);
      if (bin < 0 || bin > n) continue;
      const Real slot = i - cf + first_slot + b;
      st.arrays.C[bin] = table.CD(slot);
      st.arrays.S[bin] = table.SD(slot);
    }
  }
}

void load_instrument_harmonics(State& st) {
  Console& con = st.con;
  console_clear(con);
  const std::string name = HARMONICS_FILE_NAME;
  // Read into a scratch table first, so a short or damaged file changes nothing.
  if (!file_exists(con, name)) {
    pause_with_message(st.con, "FILE NOT FOUND: " + name, st.menu.key);
    return;
  }
  text_file_open(con, name, harmonics_file);
  std::array<Single, 2 * HARMONICS_FILE_SLOTS> values{};
  const std::string problem = read_harmonics_numbers(st, values);
  file_close(con, harmonics_file);
  if (!problem.empty()) {
    pause_with_message(st.con, problem, st.menu.key);
    return;
  }
  HarmonicTable& table = st.synth.harmonics;
  for (int slot = 0; slot < HARMONICS_FILE_SLOTS; ++slot) {
    table.CD[slot] = values[std::size_t(2 * slot)];
    table.SD[slot] = values[std::size_t(2 * slot + 1)];
  }
  st.synth.synth_bandwidth = HARMONICS_FILE_BANDWIDTH;
}

}  // namespace dftlab::soundbench
