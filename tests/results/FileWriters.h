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
// making until it goes.
class RepeatedWriter
{
public:
    explicit RepeatedWriter(const std::string &fileName);
    ~RepeatedWriter();
    RepeatedWriter(const RepeatedWriter &) = delete;
    RepeatedWriter &operator=(const RepeatedWriter &) = delete;

    bool running() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};
