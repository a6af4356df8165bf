// vodaris-maps: a watershed's inputs measured from a terrain model and land
// maps into its data file.

#include "maps/maps_program.h"

int main(int argc, char** argv) { return vodaris::maps::runMapsProgram(argc, argv); }
