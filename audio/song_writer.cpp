// The song writer (main-menu key 4): its question and the song dialogue.
#include "audio/soundbench.h"

namespace dftlab::soundbench {

void ask_song_input(State& st) {
  console_clear(st.con);
  console_print(st.con);
  console_print(st.con, "INPUT SONG? (Y/N)", semicolon);
  const std::string& key = wait_menu_key(st);
  if (key != "Y" && key != "y") return;
  st.song_mode = 1;
  write_song(st);
}

// Ends the song at once for now: nothing is written, and song_mode is 0 again so
// that the transforms show their messages and graphs.
void write_song(State& st) { st.song_mode = 0; }

}  // namespace dftlab::soundbench
