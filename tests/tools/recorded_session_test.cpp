// Sessions recorded with an earlier build of the console, replayed against this one. A change
// that reshapes the code without changing the game must leave every answer byte for byte as
// it was: the prices, the draws, the saves, the error texts.
//
// To record anew after a deliberate change of the rules:
//   dvorlavka-sim --script fixtures/session.jsonl > fixtures/session.expected
//   dvorlavka-sim --autoplay 200 --seed 7 --csv > fixtures/autoplay_200_seed7.csv
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string run(const std::string& args) {
    const std::string command = std::string("'") + DVL_SIM_BINARY + "' " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[8192];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The first differing line, so a failure says where the replay left the recording.
void expect_same_lines(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string el;
    std::string al;
    int line = 0;
    while (true) {
        const bool more_e = static_cast<bool>(std::getline(e, el));
        const bool more_a = static_cast<bool>(std::getline(a, al));
        ++line;
        if (!more_e && !more_a) return;
        ASSERT_EQ(more_e, more_a) << "the replay has a different number of lines at line " << line;
        ASSERT_EQ(el, al) << "first difference at line " << line;
    }
}

TEST(RecordedSession, EveryOperationAnswersAsRecorded) {
    const std::string dir = DVL_FIXTURES;
    expect_same_lines(read_file(dir + "/session.expected"),
                      run("--script '" + dir + "/session.jsonl'"));
}

TEST(RecordedSession, AutoplayRunIsAsRecorded) {
    const std::string dir = DVL_FIXTURES;
    expect_same_lines(read_file(dir + "/autoplay_200_seed7.csv"),
                      run("--autoplay 200 --seed 7 --csv"));
}

}  // namespace
