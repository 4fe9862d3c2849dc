/*
 * Reads one line per call as a password, hiding the typing where the input is a POSIX terminal.
 * standardInput() decides once whether it is one; read() then holds an EchoOff during the prompt
 * and the line, and its destructor puts the saved settings back.
 */
#include "cli/passwordinput.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace cli {

namespace {

#ifndef _WIN32
// Turns the terminal's echo off for its lifetime.
class EchoOff
{
public:
    explicit EchoOff(int fd)
        : m_fd(fd)
    {
        if (::tcgetattr(fd, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // m_active stays false when either terminal call fails, so the destructor restores only
        // settings that were really changed.
        m_active = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    int m_fd;
    termios m_saved {};
    bool m_active = false;
};
#endif

} // namespace

PasswordInput::PasswordInput(std::istream &input, int terminalFd)
    : m_input(input)
    , m_terminalFd(terminalFd)
{ }

PasswordInput PasswordInput::standardInput()
{
#ifndef _WIN32
    return { std::cin, ::isatty(STDIN_FILENO) ? STDIN_FILENO : -1 };
#else
    return { std::cin, -1 };
#endif
}

std::optional<QString> PasswordInput::read(const char *prompt)
{
    std::string line;
    bool got = false;
    if (m_terminalFd >= 0) {
        // Echo goes off before the prompt shows, so nothing typed after it can appear.
#ifndef _WIN32
        const EchoOff quiet(m_terminalFd);
#endif
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        got = bool(std::getline(m_input, line));
        // The Enter key was not echoed either.
        std::fputs("\n", stderr);
    } else {
        got = bool(std::getline(m_input, line));
    }
    // Only a failed read gives nothing; an empty line gives an empty string.
    if (!got)
        return std::nullopt;
    // getline removes the LF of a CR LF ending but leaves the CR.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace cli
