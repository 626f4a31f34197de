// The song writer (main-menu key 4): typed notes, each built from the harmonic
// table and transformed back to sound, written as a 16-bit mono .WAV file.
//
// The song is written as 2-byte records (record r holds bytes 2r - 2 and 2r - 1;
// records 1..22 the header) to a file beside its target as the samples are made,
// and renamed into place when it ends: an older, longer file keeps no tail, and
// a song that does not end leaves the target as it was.
#include "audio/soundbench.h"

namespace dftlab::soundbench {

namespace {

// The largest file a header can describe: its size fields hold 32 bits.
constexpr Real largest_song_bytes = 4294967295.0L;

// Writes the whole part of `value` into four template bytes at `offset`, low byte first.
void put_header_value(std::array<int, 44>& header, int offset, Real value) {
  Real rest = floor_value(value);
  for (int i = 0; i < 4; ++i) {
    const Real high = floor_value(rest / 256);
    header[std::size_t(offset + i)] = int(rest - high * 256);
    rest = high;
  }
}

std::string header_records(const State& st) {
  std::string bytes;
  for (int value : st.header_template) bytes += char(value);
  return bytes;
}

// One sample as a 16-bit record: values beyond 16 bits are held at the nearest
// 16-bit value and counted.
std::string sample_record(SongState& song, Real value) {
  if (value >= 32767.5L) {
    value = 32767;
    ++song.clipped_samples;
  } else if (value < -32768.5L) {
    value = -32768;
    ++song.clipped_samples;
  }
  return int_to_bytes(round_to_int(value));
}

void append_record(SongState& song, const std::string& record) {
  song.song_file->append(record);
  ++song.next_song_record;
}

// The file-name dialogue: "PATH" changes the save path and asks again; an empty
// name (the folder itself) is asked again too.
void ask_song_name(State& st) {
  SongState& song = st.synth.song;
  for (;;) {
    console_print(st.con, "ENTER FILENAME FOR SONG (PATH TO CHANGE PATH)", st.save_path, semicolon);
    input_line(st.con, "", {song.song_name});
    if (song.song_name == "PATH") {
      ask_save_path(st);
    } else if (!song.song_name.empty()) {
      return;
    }
  }
}

// The note header and the note line. Returns false when the song ends (a first
// character above G); a line below A shows the header again, a line starting
// with o sets the octave mark, an empty line is asked again.
bool ask_note(State& st) {
  Console& con = st.con;
  SongState& song = st.synth.song;
  for (;;) {
    console_locate(con, 1, 1);
    console_print(con, song.song_name, "  NOTE", song.note_number);
    for (;;) {
      console_locate(con, 3, 1);
      input_line(con, "ENTER NOTE AS A, A#, Bb, ETC.", {song.note_text});
      if (song.note_text.empty()) continue;
      const int first = char_code(song.note_text);
      if (first == 111) {
        song.octave_down_mark = -1;
        continue;
      }
      if (first > 71) return false;
      if (first < 65) break;
      return true;
    }
  }
}

// Records a note of `length` samples at N adds: its own floor(L) + 1 and, for a
// length above N, floor(L - N) + 1 rest records.
Real records_of_note(Real length, int n) {
  if (length <= n) return floor_value(length) + 1;
  return n + 1 + floor_value(length - n) + 1;
}

// Row 5 holds the reason a duration is refused.
void clear_problem_row(State& st) {
  console_locate(st.con, 5, 1);
  console_print(st.con, std::string(26, ' '));
}

// The duration, asked again while it is 0 or below or the note would make the
// file longer than a header can describe.
void ask_duration(State& st) {
  Console& con = st.con;
  SongState& song = st.synth.song;
  const int n = st.points.n;
  bool refused = false;
  for (;;) {
    console_locate(con, 4, 1);
    Single duration = 0;
    input_line(con, "ENTER DURATION AS 1/2 NOTE = 2, 1/4 = 4, ETC.)", {duration});
    const char* problem = nullptr;
    if (duration <= 0) {
      problem = "DURATION MUST BE ABOVE 0";
    } else {
      const Real length = n / Real(duration);
      const Real records = song.next_song_record - 1 + records_of_note(length, n);
      if (2 * records > largest_song_bytes) problem = "NOTE TOO LONG FOR THE FILE";
    }
    if (problem == nullptr) {
      song.note_duration = duration;
      song.note_length = n / Real(duration);
      if (refused) clear_problem_row(st);
      return;
    }
    clear_problem_row(st);
    console_locate(con, 5, 1);
    console_print(con, problem);
    refused = true;
  }
}

// The first floor(note_length) + 1 samples of the time signal, times output_gain.
void write_note_samples(State& st) {
  SongState& song = st.synth.song;
  for (int i = 0; i <= song.note_length; ++i)
    append_record(song, sample_record(song, st.arrays.S[i] * Real(st.output_gain)));
}

// Clears the rows of the note dialogue for the next note.
void clear_note_rows(State& st) {
  Console& con = st.con;
  console_locate(con, 20, 30);
  console_print(con, std::string(18, ' '));
  console_locate(con, 3, 1);
  console_print(con, std::string(60, ' '));
  console_locate(con, 4, 1);
  console_print(con, std::string(61, ' '));
}

// Where the note just written is listed: rows 2..22 at column 68, then every
// further note scrolls the screen up one row and is listed on row 22.
void locate_listing_row(State& st) {
  Console& con = st.con;
  const Real number = st.synth.song.note_number;
  if (number < 23) {
    console_locate(con, round_to_int(number), 68);
    return;
  }
  console_locate(con, 24, 1);
  console_print(con);
  console_locate(con, 22, 68);
}

}  // namespace

int note_semitone_offset(const std::string& note_text, int& octave_down_mark) {
  const int first = char_code(note_text);
  const int last = char_code(right_part(note_text, 1));
  int s = 2 * first - 130;
  if (s > 3) {
    s -= 1;
    if (s > 7) s -= 1;
  }
  if (s > 7 || octave_down_mark == -1) {
    s -= 12;
    octave_down_mark = 0;
  }
  if (last == 35) s += 1;  // #
  if (last == 98) s -= 1;  // b
  return s;
}

void ask_song_input(State& st) {
  console_clear(st.con);
  console_print(st.con);
  console_print(st.con, "INPUT SONG? (Y/N)", semicolon);
  const std::string& key = wait_menu_key(st.con, st.menu.key);
  if (key != "Y" && key != "y") return;
  st.song_mode = 1;
  write_song(st);
}

void write_song(State& st) {
  Console& con = st.con;
  SongState& song = st.synth.song;
  screen_mode(con, 9, 1, 1);
  console_clear(con);
  open_song_file(st);
  console_clear(con);
  console_color(con, 15, 1);
  song.note_number = 1;
  bool left_out_shown = false;
  while (ask_note(st)) {
    ask_duration(st);
    st.synth.note_semitones = note_semitone_offset(song.note_text, song.octave_down_mark);
    build_note_spectrum(st);
    console_locate(con, 20, 30);
    console_print(con, "INVERSE TRANSFORM");
    if (!transform_to_time(st)) {
      // Samples beyond the single range (harmonics far too large): the note is
      // not written, and the same note number is asked again.
      clear_note_rows(st);
      clear_problem_row(st);
      console_locate(con, 5, 1);
      console_print(con, "NOTE TOO LOUD: LEFT OUT");
      left_out_shown = true;
      continue;
    }
    if (left_out_shown) clear_problem_row(st);
    left_out_shown = false;
    if (song.note_length > st.points.n) {
      song.rest_length = song.note_length - st.points.n;
      song.note_length = st.points.n;
    }
    write_note_samples(st);
    if (song.rest_length > 0) write_rest_samples(st);
    clear_note_rows(st);
    song.note_number += 1;
    locate_listing_row(st);
    list_song_note(st);
  }
  finish_song_file(st);
}

void open_song_file(State& st) {
  SongState& song = st.synth.song;
  // The name dialogue, asked again while the file system refuses the name, so
  // that no note is typed for a file that cannot be written.
  for (;;) {
    ask_song_name(st);
    st.save_file_name = st.save_path + song.song_name;
    try {
      song.song_file = std::make_unique<WholeFileWriter>(st.con, st.save_file_name);
      break;
    } catch (const FatalError& error) {
      if (!is_file_name_error(error.message)) throw;
    }
    console_clear(st.con);
    console_print(st.con, "CANNOT WRITE " + st.save_file_name + ": GIVE ANOTHER NAME");
  }
  song.song_file->append(header_records(st));
  song.next_song_record = SONG_FIRST_SAMPLE_RECORD;
  song.clipped_samples = 0;
}

void list_song_note(State& st) {
  const SongState& song = st.synth.song;
  console_print(st.con, song.note_text, ", 1/", song.note_duration);
}

void write_rest_samples(State& st) {
  SongState& song = st.synth.song;
  const std::string rest = int_to_bytes(REST_SAMPLE_VALUE);
  for (long i = 0; i <= song.rest_length; ++i) append_record(song, rest);
  song.rest_length = 0;
}

void finish_song_file(State& st) {
  SongState& song = st.synth.song;
  // The rate and byte rate as a save writes them, then the sizes of this song.
  patched_wave_header(st);
  const Real records = song.next_song_record;
  put_header_value(st.header_template, 4, 2 * records - 10);
  put_header_value(st.header_template, 40, 2 * records - 46);
  song.song_file->write_at(0, header_records(st));
  song.song_file->commit();
  song.song_file.reset();
  st.song_mode = 0;
  if (song.clipped_samples > 0) {
    console_clear(st.con);
    console_print(st.con, "CLIPPED", song.clipped_samples, "SAMPLES TO 16 BITS");
    input_line(st.con, "C/R TO CONTINUE", {st.menu.key});
  }
}

}  // namespace dftlab::soundbench
