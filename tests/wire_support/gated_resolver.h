#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "rtl/winsock.h"

// Names (to dotted addresses) that resolve only once the test opens their gate,
// or after ten seconds so that nothing hangs for ever. Installed in place of
// the resolver before it for its lifetime; other names are not found.
class GatedResolver {
public:
    explicit GatedResolver(std::initializer_list<std::pair<std::string, std::string>> names)
        : state_(std::make_shared<State>()) {
        for (const auto& [name, address] : names) state_->gates[name] = Gate{inet_addr(address.c_str())};
        previous_ = cvwire::winsock::SetHostResolver(
            [state = state_](const std::string& name, std::vector<std::uint32_t>& out) {
                std::unique_lock lock(state->mutex);
                auto it = state->gates.find(name);
                if (it == state->gates.end()) return cvwire::winsock::WSAHOST_NOT_FOUND;
                state->changed.wait_for(lock, std::chrono::seconds(10), [&] { return it->second.open; });
                it->second.answered = true;
                state->changed.notify_all();
                out.push_back(it->second.address);
                return 0;
            });
    }
    ~GatedResolver() {
        for (const auto& entry : state_->gates) Open(entry.first);
        cvwire::winsock::SetHostResolver(previous_);
    }
    GatedResolver(const GatedResolver&) = delete;
    GatedResolver& operator=(const GatedResolver&) = delete;

    void Open(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        state_->gates[name].open = true;
        state_->changed.notify_all();
    }
    // False when the name was not answered within five seconds.
    bool WaitAnswered(const std::string& name) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::seconds(5), [&] { return state_->gates[name].answered; });
    }
    bool Answered(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        return state_->gates[name].answered;
    }

private:
    struct Gate {
        std::uint32_t address = 0;
        bool open = false;
        bool answered = false;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::map<std::string, Gate> gates;
    };
    std::shared_ptr<State> state_;
    cvwire::winsock::THostResolver previous_;
};
