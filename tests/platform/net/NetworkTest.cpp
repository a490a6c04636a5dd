/*
 * Checks the reachability rule against made-up interface lists, then the override and the names of
 * the enum values. FakeInterface rows become a real linked ifaddrs list through InterfaceList, and
 * Network::ReachabilityOf judges that list without touching the machine's own interfaces. The
 * override is static state on Network, so the test that sets it also clears it, then compares the
 * live answer with the same rule run over the system's list.
 */
#include "platform/net/Network.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <string>
#include <vector>

namespace marimo {
namespace {

// One entry of a made-up getifaddrs list; `address` is "" for none, "packet" for a link-layer
// entry, else an IPv4 or IPv6 address.
struct FakeInterface {
    const char* name;
    unsigned flags;
    std::string address;
};

// Both flags are needed to count as connected: the "up without a link" row sets IFF_UP alone and
// expects NotReachable.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;

// Owns the nodes and addresses of a list built from FakeInterfaces.
class InterfaceList {
public:
    // Both vectors get their full size here and must not grow later, because the nodes hold raw
    // pointers into them. A copy of this object would still point into the source's vectors. The
    // names are borrowed too, so the strings behind them must outlive the list.
    explicit InterfaceList(const std::vector<FakeInterface>& interfaces)
        : nodes_(interfaces.size()), addresses_(interfaces.size()) {
        for (size_t i = 0; i < interfaces.size(); ++i) {
            const FakeInterface& f = interfaces[i];
            ifaddrs& node = nodes_[i];
            std::memset(&node, 0, sizeof node);
            node.ifa_name = const_cast<char*>(f.name);
            node.ifa_flags = f.flags;
            // Links each node to the next by address; the last gets null, which ends the walk as
            // in a real getifaddrs list.
            node.ifa_next = i + 1 < interfaces.size() ? &nodes_[i + 1] : nullptr;
            sockaddr_storage& storage = addresses_[i];
            std::memset(&storage, 0, sizeof storage);
            // Leaves ifa_addr null from the memset. getifaddrs may return such entries, so the
            // rule has to cope with them.
            if (f.address.empty()) continue;
            if (f.address == "packet") {
                storage.ss_family = AF_PACKET;
            } else if (f.address.find(':') != std::string::npos) {
                // A colon appears in every IPv6 text form and in no dotted IPv4 one, so it is
                // enough to pick the family.
                auto& a = reinterpret_cast<sockaddr_in6&>(storage);
                a.sin6_family = AF_INET6;
                // inet_pton returns 1 only when it parsed the text, so a typo in a table row fails
                // here instead of silently testing the all-zero address.
                EXPECT_EQ(inet_pton(AF_INET6, f.address.c_str(), &a.sin6_addr), 1) << f.address;
            } else {
                auto& a = reinterpret_cast<sockaddr_in&>(storage);
                a.sin_family = AF_INET;
                EXPECT_EQ(inet_pton(AF_INET, f.address.c_str(), &a.sin_addr), 1) << f.address;
            }
            node.ifa_addr = reinterpret_cast<sockaddr*>(&storage);
        }
    }
    // Null for an empty list, which is also what the "no interfaces" row hands to ReachabilityOf.
    // The pointer is good only while this object lives.
    const ifaddrs* Head() const { return nodes_.empty() ? nullptr : &nodes_[0]; }

private:
    std::vector<ifaddrs> nodes_;
    std::vector<sockaddr_storage> addresses_;
};

TEST(NetworkTest, ReachableOnlyThroughAnUpRunningNonLoopbackInterfaceWithARoutableAddress) {
    using R = NetworkReachability;
    const unsigned loopback = kUpRunning | IFF_LOOPBACK;
    const struct {
        const char* what;
        std::vector<FakeInterface> interfaces;
        R expected;
    } cases[] = {
        {"no interfaces", {}, R::NotReachable},
        {"loopback only", {{"lo", loopback, "127.0.0.1"}, {"lo", loopback, "::1"}}, R::NotReachable},
        {"ethernet with IPv4", {{"lo", loopback, "127.0.0.1"}, {"eth0", kUpRunning, "192.168.1.20"}}, R::ReachableViaLocalAreaNetwork},
        {"wifi with global IPv6", {{"wlan0", kUpRunning, "2001:db8::5"}}, R::ReachableViaLocalAreaNetwork},
        {"interface down", {{"eth0", 0, "10.0.0.2"}}, R::NotReachable},
        {"up without a link", {{"eth0", IFF_UP, "10.0.0.2"}}, R::NotReachable},
        {"link-layer entry only", {{"eth0", kUpRunning, "packet"}}, R::NotReachable},
        {"no address", {{"eth0", kUpRunning, ""}}, R::NotReachable},
        {"IPv4 link-local only", {{"eth0", kUpRunning, "169.254.3.4"}}, R::NotReachable},
        {"IPv6 link-local only", {{"eth0", kUpRunning, "fe80::1"}}, R::NotReachable},
        {"loopback address on a plain interface", {{"dummy0", kUpRunning, "127.0.0.2"}}, R::NotReachable},
        {"one good among bad",
         {{"eth0", kUpRunning, "fe80::1"}, {"eth1", 0, "10.1.1.1"}, {"eth2", kUpRunning, "packet"}, {"wlan0", kUpRunning, "10.2.0.7"}},
         R::ReachableViaLocalAreaNetwork},
    };
    // In the last row the only good entry, wlan0, comes fourth, so the walk has to go on past a
    // link-local address, a downed interface and a link-layer entry.
    for (const auto& c : cases) {
        InterfaceList list(c.interfaces);
        EXPECT_EQ(Network::ReachabilityOf(list.Head()), c.expected) << c.what;
    }
}

TEST(NetworkTest, TheOverrideWinsUntilCleared) {
    using R = NetworkReachability;
    for (R forced : {R::NotReachable, R::ReachableViaCarrierDataNetwork, R::ReachableViaLocalAreaNetwork}) {
        Network::SetReachabilityOverride(forced);
        EXPECT_EQ(Network::ReachabilityOverride(), forced);
        EXPECT_EQ(Network::Reachability(), forced) << ToString(forced);
        // The carrier network counts as reachable too; only NotReachable gives false.
        EXPECT_EQ(Network::IsReachable(), forced != R::NotReachable) << ToString(forced);
    }
    Network::SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(Network::ReachabilityOverride(), std::nullopt);

    // Cleared, it asks the system: the same answer as the rule over the system's own list.
    ifaddrs* system = nullptr;
    ASSERT_EQ(getifaddrs(&system), 0);
    // The answer is worked out before freeifaddrs, since the rule reads the list's nodes and
    // addresses.
    R expected = Network::ReachabilityOf(system);
    freeifaddrs(system);
    EXPECT_EQ(Network::Reachability(), expected);
    EXPECT_NE(Network::Reachability(), R::ReachableViaCarrierDataNetwork) << "desktop has no carrier network";
}

TEST(NetworkTest, ReachabilityNames) {
    EXPECT_STREQ(ToString(NetworkReachability::NotReachable), "NotReachable");
    EXPECT_STREQ(ToString(NetworkReachability::ReachableViaCarrierDataNetwork), "ReachableViaCarrierDataNetwork");
    EXPECT_STREQ(ToString(NetworkReachability::ReachableViaLocalAreaNetwork), "ReachableViaLocalAreaNetwork");
}

}  // namespace
}  // namespace marimo
