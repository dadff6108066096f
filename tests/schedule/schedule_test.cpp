// schedule_test.cpp - the frame schedule of the real program, in virtual time.
//
// Each case runs the built program once on a private Xvfb screen with the
// testclock library preloaded (see testclock.c for its settings and log):
// every frame costs a fixed number of virtual milliseconds, one frame may
// cost more, and a key press or a quit request is posted in a chosen frame.
// The log then shows, frame by frame, the flip, the step's random draws,
// the tick reading G and the wait. The loop's deadline u starts at the tick
// count read before the first frame and moves 16 ms per frame, wrapping at
// 2^32, so frame i must wait u - G exactly when that is positive as a signed
// difference, and never otherwise. Each case also lists the waits it expects
// outright.
#include "facts.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char *name;
    uint32_t start;        // tick count at the start
    uint32_t frame_ms;     // virtual cost of every frame
    int slow_frame;        // frame that costs slow_ms instead, 0 for none
    uint32_t slow_ms;
    int quit_at;           // frame in which the event is posted
    const char *event;     // "key" or "quit"
    const char *during;    // "flip" or "delay": right after the flip, or in the wait
    std::vector<uint32_t> waits; // SDL_Delay per frame, 0 where it is not called
};

// Shown in failure messages in place of the row's bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

const uint32_t SIGN_CHANGE = 0x80000000u; // 2^31
const uint32_t WRAP = 0;                  // 2^32 modulo 2^32

const Case cases[] = {
    // 16 ms from deadline to deadline; the wait fills the rest of the period,
    // and there is none when a frame uses the period up exactly.
    {"idle_frames", 1000, 0, 0, 0, 5, "key", "flip", {16, 16, 16, 16, 16}},
    {"busy_frames", 1000, 5, 0, 0, 5, "key", "flip", {11, 11, 11, 11, 11}},
    {"nearly_full_frames", 1000, 15, 0, 0, 5, "key", "flip", {1, 1, 1, 1, 1}},
    {"full_frames", 1000, 16, 0, 0, 5, "key", "flip", {0, 0, 0, 0, 0}},

    // A 40 ms frame ends 24 ms late; the next two frames run without waiting
    // and the sixth is back ahead of its deadline.
    {"late_frame_catches_up", 1000, 5, 3, 40, 8, "key", "flip", {11, 11, 0, 0, 0, 9, 11, 11}},

    // Deadlines cross the tick count's sign change and its wrap; so does the
    // late frame, whose deadline lies before them and its tick count after.
    {"across_sign_change", SIGN_CHANGE - 40, 5, 0, 0, 8, "key", "flip", {11, 11, 11, 11, 11, 11, 11, 11}},
    {"across_wrap", WRAP - 40, 5, 0, 0, 8, "key", "flip", {11, 11, 11, 11, 11, 11, 11, 11}},
    {"late_frame_across_sign_change", SIGN_CHANGE - 40, 5, 2, 40, 8, "key", "flip", {11, 0, 0, 0, 9, 11, 11, 11}},
    {"late_frame_across_wrap", WRAP - 40, 5, 2, 40, 8, "key", "flip", {11, 0, 0, 0, 9, 11, 11, 11}},

    // The frame in which the event is polled is completed and paced, and is
    // the last; an event that comes during the wait ends the run after one
    // more frame.
    {"key_in_first_frame", 1000, 5, 0, 0, 1, "key", "flip", {11}},
    {"close_request", 1000, 5, 0, 0, 4, "quit", "flip", {11, 11, 11, 11}},
    {"key_in_late_frame", 1000, 5, 3, 40, 3, "key", "flip", {11, 11, 0}},
    {"key_during_wait", 1000, 5, 0, 0, 3, "key", "delay", {11, 11, 11, 11}},
};

// What one pass of the frame loop did, from its flip to the next one.
struct Frame {
    std::string steps;          // the logged events after the flip, in order
    std::vector<uint32_t> ticks; // tick readings
    std::vector<uint32_t> waits; // SDL_Delay arguments
};

struct ClockRun {
    int status = -1;
    std::string log;
    std::string before_first; // events before the first flip
    std::vector<uint32_t> start_ticks; // tick readings before the first flip
    std::vector<Frame> frames;
    bool ended = false;
};

std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One word for the shell, whatever the path holds: in single quotes, each
// single quote written as '\''.
std::string quoted(const std::string &word)
{
    std::string q = "'";
    for (char ch : word)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

void add_step(std::string &steps, const std::string &kind)
{
    steps += steps.empty() ? kind : " " + kind;
}

ClockRun run_program(const Case &c)
{
    // In the caller's TMPDIR, as every test's scratch files are.
    const char *tmp = getenv("TMPDIR");
    std::string dir_name = std::string(tmp && *tmp ? tmp : "/tmp") + "/schedule.XXXXXX";
    std::vector<char> dir(dir_name.begin(), dir_name.end());
    dir.push_back('\0');
    ClockRun run;
    if (!mkdtemp(dir.data())) {
        ADD_FAILURE() << "mkdtemp failed";
        return run;
    }
    const std::string log = std::string(dir.data()) + "/clock.log";
    const std::string out = std::string(dir.data()) + "/output";

    std::ostringstream command;
    command << "TESTCLOCK_LOG=" << quoted(log)
            << " TESTCLOCK_START=" << c.start << " TESTCLOCK_FRAME_MS=" << c.frame_ms
            << " TESTCLOCK_SLOW_FRAME=" << c.slow_frame << " TESTCLOCK_SLOW_MS=" << c.slow_ms
            << " TESTCLOCK_QUIT_AT=" << c.quit_at << " TESTCLOCK_QUIT_EVENT=" << c.event
            << " TESTCLOCK_QUIT_DURING=" << c.during << " bash " << quoted(RUN_WITH_CLOCK) << " "
            << quoted(VELLARNO_PROGRAM) << " " << quoted(TESTCLOCK_LIBRARY) << " >" << quoted(out)
            << " 2>&1";
    int status = system(command.str().c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.log = read_file(log);
    std::string output = read_file(out);
    if (!output.empty())
        printf("program output:\n%s", output.c_str());
    unlink(log.c_str());
    unlink(out.c_str());
    rmdir(dir.data());

    std::istringstream lines(run.log);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        unsigned long a = 0;
        words >> kind;
        if (kind == "post") { // "post key N": the event's name joins the kind
            std::string event;
            words >> event;
            kind += " " + event;
        }
        words >> a;
        if (kind.compare(0, 4, "sdl-") == 0)
            continue; // SDL's own clock calls, on the real clock
        if (kind == "end") {
            run.ended = true;
            continue;
        }
        if (kind == "flip") {
            run.frames.emplace_back();
            continue;
        }
        if (run.frames.empty()) {
            add_step(run.before_first, kind);
            if (kind == "ticks")
                run.start_ticks.push_back((uint32_t)a);
            continue;
        }
        Frame &f = run.frames.back();
        add_step(f.steps, kind);
        if (kind == "ticks")
            f.ticks.push_back((uint32_t)a);
        else if (kind == "delay")
            f.waits.push_back((uint32_t)a);
    }
    return run;
}

void check_schedule(const Case &c, const ClockRun &run)
{
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.ended) << "the process did not exit normally";
    // Set-up draws the placement, then reads the start tick and does not wait.
    EXPECT_EQ(run.before_first, "rand ticks");
    ASSERT_EQ(run.start_ticks.size(), 1u);
    EXPECT_EQ(run.start_ticks[0], c.start);

    // One flip per frame up to the last: none skipped, none drawn twice,
    // nothing drawn after the frame that saw the event.
    const bool in_wait = std::string(c.during) == "delay";
    const size_t last = c.quit_at + (in_wait ? 1 : 0);
    ASSERT_EQ(run.frames.size(), last);

    std::vector<uint32_t> waits;
    for (size_t i = 1; i <= run.frames.size(); i++) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Frame &f = run.frames[i - 1];
        const uint32_t deadline = c.start + FRAME_MS * (uint32_t)i;
        ASSERT_EQ(f.ticks.size(), 1u);
        const uint32_t remaining = deadline - f.ticks[0];
        const bool ahead = (int32_t)remaining > 0;

        // Draw, step, events, then the reading and the wait.
        std::string steps;
        if (!in_wait && (int)i == c.quit_at)
            add_step(steps, std::string("post ") + c.event);
        add_step(steps, "rand ticks");
        if (ahead)
            add_step(steps, "delay");
        if (in_wait && (int)i == c.quit_at)
            add_step(steps, std::string("post ") + c.event);
        EXPECT_EQ(f.steps, steps);

        if (ahead) {
            ASSERT_EQ(f.waits.size(), 1u);
            EXPECT_EQ(f.waits[0], remaining);
        }
        for (uint32_t wait : f.waits)
            EXPECT_LE(wait, (uint32_t)FRAME_MS) << "a wait longer than a frame";
        waits.push_back(f.waits.empty() ? 0 : f.waits[0]);
    }
    EXPECT_EQ(waits, c.waits);
}

// The head of the log, enough to read what went wrong; a run that never
// stops writes megabytes.
void print_log_head(const std::string &log)
{
    std::istringstream lines(log);
    std::string line;
    printf("clock log:\n");
    for (int i = 0; i < 80 && std::getline(lines, line); i++)
        printf("%s\n", line.c_str());
}

class FrameLoop : public ::testing::TestWithParam<Case> {};

TEST_P(FrameLoop, KeepsSchedule)
{
    const Case &c = GetParam();
    const ClockRun run = run_program(c);
    check_schedule(c, run);
    if (HasFailure())
        print_log_head(run.log);
}

INSTANTIATE_TEST_SUITE_P(VirtualClock, FrameLoop, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
