// write_once WAY TARGET SOURCE: replaces TARGET by the bytes of SOURCE as
// the program does, by replaceFile ("file") or through a batch ("batch").
// The kill tests run it under strace and kill it at each system call.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/batch_writer.h"
#include "storage/file_writer.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::ifstream in(argv[3], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string way = argv[1];
    try {
        if (way == "batch") {
            vodaris::ReplaceBatch batch;
            batch.add(0, argv[2], bytes);
            if (const auto outcomes = batch.commit(); !outcomes.at(0).error.empty()) {
                std::fprintf(stderr, "%s\n", outcomes[0].error.c_str());
                return 1;
            }
        } else {
            vodaris::replaceFile(argv[2], bytes);
        }
    } catch (const vodaris::CommandError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
