/*
 * Runs the aliasing table through run_program, whose result becomes the exit status.
 */
#include "illustrations/aliasdemo.h"

int main() { return dftlab::run_program("aliasdemo", aliasdemo::run); }
