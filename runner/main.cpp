/*
 * Passes the command line on; runnerMain's result becomes the exit code.
 */
#include "runner/RunnerMain.h"

int main(int argc, char** argv) { return tinctoria::runner::runnerMain(argc, argv); }
