/*
 * Hands the command line to programEntry and returns its exit status.
 */
#include "lib/run.h"

int main(int argc, char** argv) {
  return inkwhirl::programEntry(argc, argv);
}
