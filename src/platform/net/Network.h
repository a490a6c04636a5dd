#pragma once
// Whether the device can reach a network, for callers that skip a request when offline (the
// exception reporter writes its report to the log instead). Any thread may call these.

#include <optional>

struct ifaddrs;

namespace marimo {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,  // a phone's mobile data; desktop never reports it
    ReachableViaLocalAreaNetwork,
};

const char* ToString(NetworkReachability reachability);

class Network {
public:
    // The override when one is set; else, on desktop, ReachableViaLocalAreaNetwork when an
    // interface other than loopback is up and running with a routable address (IPv4 other
    // than link-local 169.254/16, or IPv6 other than link-local fe80::/10), NotReachable
    // otherwise. Asks the system on every call.
    static NetworkReachability Reachability();
    static bool IsReachable() { return Reachability() != NetworkReachability::NotReachable; }

    // Makes Reachability answer `reachability` until cleared (tests, a forced offline mode).
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);
    static std::optional<NetworkReachability> ReachabilityOverride();

    // The rule above applied to a getifaddrs list (null is an empty list).
    static NetworkReachability ReachabilityOf(const ifaddrs* interfaces);
};

}  // namespace marimo
