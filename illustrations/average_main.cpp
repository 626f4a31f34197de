/*
 * Runs the three-means program through run_program, whose result becomes the exit status.
 */
#include "illustrations/average.h"

int main() { return dftlab::run_program("average", average::run); }
