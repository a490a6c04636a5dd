/*
 * Answers from a forced value if one is set, otherwise from a fresh getifaddrs list of the
 * interfaces. The first interface that passes the flag tests and holds a routable address decides
 * the result, so no remote host is contacted. The forced value is one atomic int shared by all
 * threads, and a ClassReset clears it.
 */
#include "platform/net/Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>

#include "platform/core/ClassState.h"

namespace marimo {

namespace {

constexpr int kNoOverride = -1;
// Holds the enum as an int; its values start at 0, so -1 is free to mean none.
std::atomic<int> overrideValue{kNoOverride};
// A reachability forced by a test or a tool lasts for one application start.
const ClassReset overrideReset([] { overrideValue.store(kNoOverride); });

bool Routable(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        bool loopback = (ip >> 24) == 127;
        bool linkLocal = (ip >> 16) == 0xA9FE;  // 169.254/16: no DHCP answer, no network
        return ip != 0 && !loopback && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip) && !IN6_IS_ADDR_UNSPECIFIED(&ip);
    }
    return false;  // link-layer entries (AF_PACKET) carry no address to reach anything with
}

}  // namespace

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "Unknown";
}

NetworkReachability Network::Reachability() {
    if (auto forced = ReachabilityOverride()) return *forced;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = ReachabilityOf(list);
    freeifaddrs(list);
    return result;
}

void Network::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    overrideValue.store(reachability ? int(*reachability) : kNoOverride);
}

std::optional<NetworkReachability> Network::ReachabilityOverride() {
    // Loaded once, so the test and the conversion see the same value even if another thread clears
    // the override in between.
    int value = overrideValue.load();
    if (value == kNoOverride) return std::nullopt;
    return NetworkReachability(value);
}

NetworkReachability Network::ReachabilityOf(const ifaddrs* interfaces) {
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        unsigned flags = i->ifa_flags;
        // Up means enabled, running means operational: an enabled port with no cable is up but not
        // running, and is passed over.
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        if (Routable(i->ifa_addr)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

}  // namespace marimo
