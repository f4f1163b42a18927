#pragma once
// What the stub libraries share: a TCP connection to a simulator on
// 127.0.0.1 and a record of the calls made, for the tests to read.

#include <cstdint>
#include <string>

namespace stub {

// A connection to the simulator's port; -1 when none could be made.
int Connect(int port);
void SendAll(int fd, const void *data, std::size_t n);
// One byte within ms milliseconds: 1 when read, 0 on time-out, -1 when closed.
int ReadByte(int fd, char &c, int ms);

class TCallLog {
public:
    void Add(const std::string &call);
    const char *Text();
    void Clear();

private:
    std::string FText;
    std::string FCopy;
};

} // namespace stub
