#pragma once
// The program vodaris-maps: its commands, options, messages and exit
// statuses. Its main only calls this.

namespace vodaris::maps {

// Exit statuses: every input measured; a field left empty for the window
// (the data file is written); an error ended the command (nothing written).
inline constexpr int kMeasured = 0, kFieldsLeft = 1, kFailed = 2;

int runMapsProgram(int argc, char** argv);

}  // namespace vodaris::maps
