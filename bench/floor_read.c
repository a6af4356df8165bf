/* floor_read INPUT...: the floor of vodaris-report --summary alone, every
 * data file read and nothing written. */

#include "floor.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) readInput(argv[i]);
    return 0;
}
