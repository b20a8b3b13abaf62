/*
 * Hands the command line to velkc_main and exits with its result.
 */
#include "driver.h"

int main(int argc, char** argv) { return velkc_main(argc, argv); }
