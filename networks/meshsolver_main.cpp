/*
 * Runs the meshsolver workbench through the shared program entry point, returning its status.
 */
#include "networks/meshsolver.h"

int main() { return dftlab::run_program("meshsolver", dftlab::meshsolver::run); }
