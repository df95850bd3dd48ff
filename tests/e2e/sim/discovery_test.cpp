/*
 * Checks the simulator's UDP discovery against a socket that plays the program's part. The socket
 * binds a system-chosen port on every address with address reuse, and the simulator is configured
 * to listen on that same port at a loopback broadcast-style address. Each test sends the search
 * request and compares the datagrams that come back. acceptedAsReply restates the reply format the
 * search accepts, so the usual answers are checked against it too. The last test starts two
 * simulators on one address and port and expects the second to fail.
 */
#include "sim/wall_sim.h"
#include "tests/support/hex_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace ordalis::sim {
namespace {

// The program's side of the search: one socket bound to a port on every address, sharing it as
// the discovery does, sending the request and collecting what comes back.
class SearchSocket
{
public:
    SearchSocket()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // SO_REUSEADDR has to be set before bind so the simulator, configured with this port, can
        // bind it as well; that sharing is what the first test relies on.
        const int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in any {};
        any.sin_family = AF_INET;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&any), sizeof any);
        socklen_t length = sizeof any;
        // Binding port 0 lets the system pick a free port, and getsockname reads back which one;
        // the tests hand it to SimConfig::udpPort.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&any), &length);
        m_port = ntohs(any.sin_port);
    }
    ~SearchSocket() { ::close(m_fd); }

    int port() const { return m_port; }

    void send(const std::string& address, const std::string& payload)
    {
        sockaddr_in to {};
        to.sin_family = AF_INET;
        // Requests go to the socket's own port, which is the port the simulator was configured to
        // listen on.
        to.sin_port = htons(std::uint16_t(m_port));
        inet_pton(AF_INET, address.c_str(), &to.sin_addr);
        ::sendto(m_fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    // Datagrams that come within the time, stopping early once 'expected' have come.
    std::vector<std::string> receive(std::size_t expected, int timeoutMs)
    {
        std::vector<std::string> out;
        pollfd p {m_fd, POLLIN, 0};
        // Each poll waits up to the full timeoutMs again, so the total can run longer while
        // datagrams keep coming. The loop ends on a poll that times out or fails, or once
        // 'expected' datagrams are in.
        while (out.size() < expected && ::poll(&p, 1, timeoutMs) > 0) {
            char buffer[255];
            // On a datagram socket, recv keeps at most the buffer's 255 bytes of each datagram and
            // drops the rest.
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n >= 0) {
                out.emplace_back(buffer, std::size_t(n));
            }
        }
        return out;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The reply rules of the search: at least 25 bytes, a dotted IPv4 address, 12 hex digits, a name.
bool acceptedAsReply(const std::string& reply)
{
    const std::size_t first = reply.find(',');
    // The second comma is searched for only past the first one; with no first comma both stay npos
    // and the reply is rejected.
    const std::size_t second = first == std::string::npos ? first : reply.find(',', first + 1);
    if (reply.size() < 25 || second == std::string::npos) {
        return false;
    }
    const std::string ip = reply.substr(0, first);
    const std::string mac = reply.substr(first + 1, second - first - 1);
    in_addr addr {};
    // Requiring exactly three dots and only digits and dots, on top of inet_pton, rules out every
    // other form before the parse.
    const bool dotted = std::count(ip.begin(), ip.end(), '.') == 3
        && ip.find_first_not_of("0123456789.") == std::string::npos
        && inet_pton(AF_INET, ip.c_str(), &addr) == 1;
    const bool hex = mac.size() == 12 && mac.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    return dotted && hex && second + 1 < reply.size();
}

TEST(Discovery, AnswersEveryModuleBesideAProgramOnTheSamePort)
{
    // The search socket must exist before the simulator so that its port can go into the
    // configuration.
    SearchSocket program;
    SimConfig config = SimConfig::chain(2);
    config.lan = Endpoint {"127.0.0.1", 0};
    config.lanEach = Endpoint {"127.0.4.31", 0};
    config.udpAddress = "127.0.4.255";
    config.udpPort = program.port();
    WallSim sim(config);
    ASSERT_TRUE(sim.start()) << sim.errorText();
    EXPECT_EQ(sim.udpPort(), program.port());
    EXPECT_EQ(sim.readyLines().back(), "udp 127.0.4.255:" + std::to_string(program.port()));

    program.send("127.0.4.255", "HF-A11ASSISTHREAD");
    const std::vector<std::string> replies = program.receive(3, 2000);
    EXPECT_EQ(replies,
        (std::vector<std::string> {"127.0.0.1,020000000000,WALLSIM-LAN",
            "127.0.4.31,020000000001,WALLSIM-LAN-1", "127.0.4.32,020000000002,WALLSIM-LAN-2"}));
    for (const std::string& reply : replies) {
        EXPECT_TRUE(acceptedAsReply(reply)) << reply;
    }

    // Anything but the exact request goes unanswered.
    for (const char* other : {"HF-A11ASSISTHREAD\n", "HF-A11", "hello"}) {
        program.send("127.0.4.255", other);
    }
    EXPECT_TRUE(program.receive(1, 300).empty());
    const auto traffic = sim.traffic();
    // None of the three gets an answer, yet each is logged as ignored.
    EXPECT_EQ(std::count_if(traffic.begin(), traffic.end(),
                  [](const TrafficRecord& r) { return r.text == "ignored: not a discovery request"; }),
        3);
}

// A given answer goes out byte for byte, once per module, whatever it holds; without one the
// usual answers come back.
TEST(Discovery, AnswersWithTheGivenBytes)
{
    SearchSocket program;
    SimConfig config = SimConfig::chain(2);
    config.lan = Endpoint {"127.0.0.1", 0};
    config.lanEach = Endpoint {"127.0.7.31", 0};
    config.udpAddress = "127.0.7.255";
    config.udpPort = program.port();
    WallSim sim(config);
    ASSERT_TRUE(sim.start()) << sim.errorText();

    // given is the hex text of the bytes to answer with; datagram holds the same bytes as a
    // string.
    struct Case
    {
        const char* given;
        std::string datagram;
    };
    const Case cases[] = {
        {"31 32 37 2E 30 2E 37 2E 33 31 2C 30 32 30 30 30 30 30 30 30 30 30 31 2C 41 0A 42",
            "127.0.7.31,020000000001,A\nB"},
        {"1B 5B 32 4A 1B 5D 30 3B 78 07", "\x1b[2J\x1b]0;x\a"},
        {"9B 33 31 6D 00 85 8D",
            std::string("\x9b"
                        "31m\0\x85\x8d",
                7)},
    };
    for (const Case& c : cases) {
        SimFaults faults = sim.faults();
        faults.udpAnswer = ordalis::test::hex(c.given);
        sim.setFaults(faults);
        // Clearing the traffic makes the three module records counted below belong to this case
        // alone.
        sim.clearTraffic();
        program.send("127.0.7.255", "HF-A11ASSISTHREAD");
        // Every module sends the same given bytes, so three equal datagrams come back.
        EXPECT_EQ(program.receive(3, 2000), std::vector<std::string>(3, c.datagram)) << c.given;
        // The answers are logged as they leave: the last one may still be on its way to the log.
        int answers = 0;
        EXPECT_TRUE(sim.waitForTraffic(
            [&](const TrafficRecord& r) { return r.direction == "module" && ++answers == 3; }, 2000));
        auto traffic = sim.traffic();
        std::erase_if(traffic, [](const TrafficRecord& r) { return r.direction != "module"; });
        ASSERT_EQ(traffic.size(), 3u);
        // toHex prints the logged bytes in the same form as the given string, so a byte-exact
        // answer compares equal.
        EXPECT_EQ(ordalis::test::toHex(traffic[0].bytes), c.given);
        EXPECT_EQ(traffic[0].text, "answer as given");
    }

    SimFaults faults = sim.faults();
    // An empty udpAnswer means no given answer, so each module answers with its own address, MAC
    // and name again.
    faults.udpAnswer.clear();
    sim.setFaults(faults);
    program.send("127.0.7.255", "HF-A11ASSISTHREAD");
    EXPECT_EQ(program.receive(3, 2000),
        (std::vector<std::string> {"127.0.0.1,020000000000,WALLSIM-LAN",
            "127.0.7.31,020000000001,WALLSIM-LAN-1", "127.0.7.32,020000000002,WALLSIM-LAN-2"}));
}

TEST(Discovery, ASecondSimulatorCannotTakeTheSameAddress)
{
    SimConfig config = SimConfig::chain(1);
    config.lan = Endpoint {"127.0.0.1", 0};
    config.udpAddress = "127.0.5.255";
    // Port 0 lets the first simulator take a free port; the second simulator is then configured
    // with that very port.
    config.udpPort = 0;
    WallSim first(config);
    ASSERT_TRUE(first.start()) << first.errorText();
    config.udpPort = first.udpPort();
    WallSim second(config);
    EXPECT_FALSE(second.start());
    // The failure text must name the address and port that were already taken.
    EXPECT_NE(second.errorText().find("127.0.5.255:" + std::to_string(first.udpPort())), std::string::npos)
        << second.errorText();
}

} // namespace
} // namespace ordalis::sim
