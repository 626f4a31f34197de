/*
 * Starts voicebench by handing its run function to the shared program runner.
 */
#include "audio/voicebench.h"

int main() { return dftlab::run_program("voicebench", dftlab::voicebench::run); }
