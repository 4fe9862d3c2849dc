#pragma once

#include <QString>

#include <istream>
#include <optional>

namespace cli {

// Reads the installer passwords that were not given on the command line, where the process
// list would show them: from a terminal after a prompt on standard error with echo turned off,
// otherwise one line of the input each. The digits are never printed or logged.
class PasswordInput
{
public:
    // terminalFd: the descriptor behind the input when it is a terminal, or -1.
    PasswordInput(std::istream &input, int terminalFd);

    // Standard input, prompting when it is a terminal.
    static PasswordInput standardInput();

    // The next password, or nothing at the end of the input.
    [[nodiscard]] std::optional<QString> read(const char *prompt);

    // True when reading from a terminal, where the user types unseen after a prompt.
    [[nodiscard]] bool prompts() const { return m_terminalFd >= 0; }

private:
    std::istream &m_input;
    int m_terminalFd;
};

} // namespace cli
