// Runs every benchmark of this suite and prints its RATIO lines (see bench/common/Ratio.h).
#include "common/Ratio.h"

int main(int argc, char** argv) { return crisp::bench::RunAndReport(argc, argv); }
