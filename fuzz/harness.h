// What the fuzz targets share: the folder their programs work in, the files
// every run finds there, and a front end that ends a run past its time.
#pragma once

#include <memory>
#include <string>

#include "console/front_end.h"

namespace dftlab::fuzzing {

// Made on first use (in /dev/shm when there is one), made the current folder,
// with DFTLAB_DRIVE_C, DFTLAB_PRINTER and a frozen clock set; removed at exit.
const std::string& scratch_folder();

// Empties the scratch folder and puts the drive files back (drive_files() of
// fuzz/bad_wave_files.h and a grey PICTURE.BMP), so each input starts alike.
void reset_scratch_folder();

// Writes `bytes` as the file `name` of the scratch folder.
void write_scratch_file(const std::string& name, const std::string& bytes);

// Keys from `keys` as the headless front end gives them; once `seconds` have
// passed since it was made, the next key, poll or screen update ends the run
// as the end of the key input does. A program that draws or reads keys thus
// ends in time however long its work would take; one that loops without
// either is left to the fuzzer's own timeout.
std::unique_ptr<FrontEnd> make_bounded_front_end(std::string keys, double seconds);

}  // namespace dftlab::fuzzing
