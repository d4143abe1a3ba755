// Runs every benchmark of this suite and prints its RATIO lines (see bench/common/Ratio.h), then
// the accuracy of both sides of the comparisons between number formats.
#include "Accuracy.h"
#include "common/Ratio.h"

int main(int argc, char** argv) {
  int status = crisp::bench::RunAndReport(argc, argv);
  crisp::bench::fixedpoint::PrintAccuracies();
  return status;
}
