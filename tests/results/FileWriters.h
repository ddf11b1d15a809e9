#pragma once

// Other programs' writers of a file, as the reading tests need them: one header, one file per
// platform (FileWritersPosix.cpp, FileWritersWindows.cpp), chosen by the build.

#include <memory>
#include <string>

// Holds a file open for writing, as another program would, from its making until it goes.
// On Linux that is another process, which runs `setUp` first (see holding()).
class HeldWriter
{
public:
    explicit HeldWriter(const std::string &fileName, bool (*setUp)() = nullptr);
    ~HeldWriter();
    HeldWriter(const HeldWriter &) = delete;
    HeldWriter &operator=(const HeldWriter &) = delete;

    // Whether the file is open for writing: false when it could not be opened, or setUp failed.
    bool holding() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// Opens and closes a file for writing again and again, as another program would, from its
// making until it goes. Left to the scheduler alone, a busy machine may run the writer
// between the reader's attempts only, or not at all while they last: every other open is
// therefore held until one whole attempt of the reader has fallen within it, so that the
// reader surely meets an open writer; the opens in between race with the reads freely.
class RepeatedWriter
{
public:
    explicit RepeatedWriter(const std::string &fileName);
    ~RepeatedWriter();
    RepeatedWriter(const RepeatedWriter &) = delete;
    RepeatedWriter &operator=(const RepeatedWriter &) = delete;

    bool running() const;
    // The reader tells each of its attempts to read the file once it has ended.
    void attemptEnded();
    // How many of the held opens a whole attempt has fallen within so far.
    unsigned heldThroughAnAttempt() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};
