/*
 * Simulates banner, interstitial and rewarded adverts in memory, with time moved on only by
 * update(). An advert object and the service share a slot that holds the load state, the show
 * state and the queued events; requests change the slot, and later updates turn it into listener
 * calls. The exception is a load failure, which can be reported inside the load call when so
 * configured. Requests and outcomes are also written to a history that can be read back. All
 * adverts live in one service instance, so a reset reaches every one of them.
 */
#include "platform/packages/ads/ad_service.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/core/events.h"
#include "platform/core/log.h"

namespace rr::ads {

// Sizes are given for a screen 720 high and scale with its height. At 2560 by 1440, k is 2, so a
// Banner is 640 by 100 with x at 960. y counts from the bottom edge: 1340 for Top, 0 otherwise.
// SmartBanner keeps the full width.
Rect bannerRect(const ShownBanner& banner, Vec2 screen) {
    const float k = screen.y / 720.f;
    float width = screen.x, height = 50 * k;
    switch (banner.size) {
        case AdSize::Banner: width = 320 * k; break;
        case AdSize::SmartBanner: break;
        case AdSize::LargeBanner: width = 320 * k; height = 100 * k; break;
        case AdSize::MediumRectangle: width = 300 * k; height = 250 * k; break;
    }
    const float y = banner.position == AdPosition::Top ? screen.y - height : 0;
    return Rect{(screen.x - width) / 2, y, width, height};
}

// Each name changes only what differs from the default configuration, and "fill" is that default.
// An unknown name gives nullopt, so it cannot be mistaken for "fill".
std::optional<AdServiceConfig> namedAdServiceConfig(std::string_view name) {
    AdServiceConfig config;
    if (name == "fill") return config;
    if (name == "no-fill") {
        config.loadsSucceed = false;
        return config;
    }
    if (name == "fail-in-call") {
        config.loadsSucceed = false;
        config.reportFailuresInLoadCall = true;
        return config;
    }
    if (name == "no-reward") {
        config.rewardGranted = false;
        return config;
    }
    if (name == "slow") {
        config.initializationSeconds = 3;
        config.loadSeconds = 5;
        return config;
    }
    return std::nullopt;
}


namespace detail {
// Idle means both never loaded and used up: showing a full-screen advert takes it from Loaded back
// to Idle, so each show needs a fresh load.
enum class LoadState { Idle, Loading, Loaded, Failed };
// Closing means that a close was asked for; the next step() that may finish it does so without
// waiting for closeDue.
enum class ShowState { None, Showing, Closing };

// A listener call put off to a later update. Only the two failure kinds carry a message.
struct Deferred {
    enum What { Opening, LeavingApplication, FailedToShow, FailedToLoad, Closed } what;
    std::string message;
    std::uint64_t queuedIn = 0;  // the update count when queued; delivered by a later update
};

// The state of one advert, owned jointly by its advert object and the service's list. After
// destruction the slot may still be held by either an object or a running update, so code checks
// `alive` before acting on it.
struct AdSlot {
    AdKind kind = AdKind::Banner;
    std::string unit;
    AdSize size = AdSize::SmartBanner;
    AdPosition position = AdPosition::Top;
    bool alive = true;
    AdListeners listeners;

    LoadState load = LoadState::Idle;
    bool loadWillSucceed = true;
    std::string failMessage;
    // In service seconds, while loadStartedIn is an update count; a load finishes only when both
    // conditions are met.
    double loadDue = 0;
    std::uint64_t loadStartedIn = 0;

    // Banners only.
    bool visible = true;
    // Set by the first successful load and not taken back, so a banner stays up while it reloads
    // or when a reload fails.
    bool hasContent = false;
    // The state last sent as an event, so that only changes are announced.
    bool announcedShowing = false;

    ShowState show = ShowState::None;
    double closeDue = 0;
    std::uint64_t shownIn = 0;

    std::vector<Deferred> deferred;
};
}  // namespace detail

using detail::AdKind;
using detail::AdSlot;
using detail::Deferred;
using detail::LoadState;
using detail::ShowState;

namespace {
// Failures reported inside load() may call load() again from the listener; past this depth they
// wait for the next update, so a game that retries at once cannot recurse without end.
constexpr int kMaxInCallDepth = 8;

const char* kindName(AdKind k) {
    switch (k) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "advert";
}

const char* sizeName(AdSize s) {
    switch (s) {
        case AdSize::Banner: return "banner";
        case AdSize::SmartBanner: return "smart";
        case AdSize::LargeBanner: return "large";
        case AdSize::MediumRectangle: return "medium-rectangle";
    }
    return "?";
}

// Every part starts with a space, so the result can be appended to a history entry: keywords a and
// b with the extra npa=1 give " keywords=a,b npa=1".
std::string describe(const AdRequest& r) {
    std::string out;
    if (!r.keywords.empty()) {
        out += " keywords=";
        for (size_t i = 0; i < r.keywords.size(); ++i) out += (i ? "," : "") + r.keywords[i];
    }
    for (const auto& [k, v] : r.extras) out += " " + k + "=" + v;
    return out;
}

// Builds the common start of a history entry, such as "rewarded.show unit=abc".
std::string what(const AdSlot& s, std::string_view action) {
    std::string out = kindName(s.kind);
    out += '.';
    out += action;
    out += " unit=" + s.unit;
    return out;
}
}  // namespace

struct AdService::Impl {
    struct PendingInit {
        std::function<void()> onComplete;
        double due = 0;
        std::uint64_t queuedIn = 0;
    };

    AdServiceConfig config;
    std::vector<std::shared_ptr<AdSlot>> slots;
    std::vector<PendingInit> inits;
    double now = 0;
    // Goes up by one per update, whatever the time step. Comparing it with a stored count keeps
    // work from finishing in the update that queued it, even when its delay is 0.
    std::uint64_t updates = 0;
    bool initialized = false;
    std::map<std::string, bool, std::less<>> consent;
    bool pauseWhileShowing = false;
    std::vector<std::string> history;
    int inCallDepth = 0;

    void record(std::string entry) { history.push_back(std::move(entry)); }

    // Listeners are copied before the call: a listener may clear or replace its own listeners,
    // destroy its advert or create new ones.
    template <class Member, class... Args>
    void fire(AdSlot& s, Member member, Args&&... args) {
        // Events that come due after destruction are dropped here without a call.
        if (!s.alive) return;
        auto listener = s.listeners.*member;
        if (!listener) return;
        // An exception ends at this point, so one failing listener cannot keep the remaining
        // adverts from being stepped.
        try {
            listener(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            log::error("advert listener of ", kindName(s.kind), " ", s.unit, " failed: ", e.what());
        } catch (...) {
            log::error("advert listener of ", kindName(s.kind), " ", s.unit, " failed");
        }
    }

    bool loadSucceeds(const std::string& unit) const {
        // An entry for the unit wins over the general setting, in either direction.
        if (auto it = config.loadSucceedsForUnit.find(unit); it != config.loadSucceedsForUnit.end())
            return it->second;
        return config.loadsSucceed;
    }

    // The load state is left out on purpose: a banner with content counts as on show even during
    // its next load.
    bool bannerOnShow(const AdSlot& s) const {
        return s.kind == AdKind::Banner && s.alive && s.visible && s.hasContent;
    }

    // To be called after each change to visible, hasContent or alive; calls that change nothing
    // emit nothing.
    void announceBanner(AdSlot& s) {
        bool showing = bannerOnShow(s);
        if (showing == s.announcedShowing) return;
        s.announcedShowing = showing;
        events::emit("advert", std::string("banner ") + (showing ? "shown" : "hidden") + " unit=" + s.unit);
    }

    // An advert that is already Closing does not count, so it no longer blocks another show or
    // asks the app to pause.
    const AdSlot* fullScreenShowing() const {
        for (const auto& s : slots)
            if (s->alive && s->show == ShowState::Showing) return s.get();
        return nullptr;
    }

    void failLoad(const std::shared_ptr<AdSlot>& s) {
        // The state is set before the listener runs, so a listener that loads again is not
        // overwritten with Failed afterwards.
        s->load = LoadState::Failed;
        record(what(*s, "failedToLoad") + " message=" + s->failMessage);
        fire(*s, &AdListeners::onFailedToLoad, s->failMessage);
    }

    // Starts a load and settles its outcome at once, so a later configure() changes neither the
    // result nor the due time. With loadSeconds 5, a load at second 2 is due at second 7. Loading
    // again before then starts the wait anew.
    void load(const std::shared_ptr<AdSlot>& s, const AdRequest& request) {
        if (!s->alive) {
            log::debug(kindName(s->kind), " ", s->unit, ": load after destroy ignored");
            return;
        }
        record(what(*s, "load") + describe(request));
        s->load = LoadState::Loading;
        s->loadStartedIn = updates;
        s->loadDue = now + std::max(0.0, config.loadSeconds);
        // An empty unit fails whatever the configuration says, with a message of its own.
        s->loadWillSucceed = !s->unit.empty() && loadSucceeds(s->unit);
        s->failMessage = s->unit.empty() ? "no unit identifier" : config.failureMessage;
        // In the usual case the slot stays Loading until step() finds it due.
        if (s->loadWillSucceed || !config.reportFailuresInLoadCall) return;
        if (inCallDepth >= kMaxInCallDepth) {
            log::warning(kindName(s->kind), " ", s->unit,
                         ": loads retried from their own failure; reporting the next one later");
            // A listener that retries at once gets eight failures nested inside the first call;
            // the ninth lands here. The state is Failed already, so step() leaves the load alone
            // and only the listener waits.
            s->load = LoadState::Failed;
            s->deferred.push_back({Deferred::FailedToLoad, s->failMessage, updates});
            return;
        }
        // fire() catches what a listener throws, so the count comes down again even then.
        ++inCallDepth;
        failLoad(s);
        --inCallDepth;
    }

    // Shows an interstitial or rewarded advert, or queues the reason why not. The first matching
    // reason wins, and a refusal leaves the load state alone: an advert blocked by another one
    // stays Loaded and can be shown later.
    void showFullScreen(const std::shared_ptr<AdSlot>& s) {
        if (!s->alive) return;
        record(what(*s, "show"));
        std::string why;
        if (s->load != LoadState::Loaded) why = "the advert is not loaded";
        else if (fullScreenShowing()) why = "another advert is on show";
        else if (!config.showsSucceed) why = "the advert could not be shown";
        if (!why.empty()) {
            s->deferred.push_back({Deferred::FailedToShow, why, updates});
            return;
        }
        s->load = LoadState::Idle;
        s->show = ShowState::Showing;
        s->shownIn = updates;
        // A negative time keeps the advert open until closeShownAdvert() is called.
        s->closeDue = config.shownSeconds < 0 ? std::numeric_limits<double>::infinity()
                                              : now + config.shownSeconds;
        // step() empties this queue before it looks at closing, so the opening is reported before
        // the close even if both fall in one update.
        s->deferred.push_back({Deferred::Opening, {}, updates});
        events::emit("advert", std::string(kindName(s->kind)) + " shown unit=" + s->unit);
    }

    void destroy(const std::shared_ptr<AdSlot>& s) {
        if (!s->alive) return;
        record(what(*s, "destroy"));
        // Must come before announceBanner(), which then finds the banner no longer on show and
        // emits "hidden" if it had been announced.
        s->alive = false;
        if (s->kind == AdKind::Banner) announceBanner(*s);
        // Takes the slot off the service's list only; the caller's own handle keeps it valid for
        // the checks that follow.
        std::erase(slots, s);
    }

    // The history entry is written before the listener is called, so it precedes whatever the
    // listener records, and it is written even when no listener is set.
    void deliver(AdSlot& s, const Deferred& d) {
        switch (d.what) {
            case Deferred::Opening:
                record(what(s, "opening"));
                fire(s, &AdListeners::onOpening);
                break;
            case Deferred::LeavingApplication:
                record(what(s, "leavingApplication"));
                fire(s, &AdListeners::onLeavingApplication);
                break;
            case Deferred::FailedToShow:
                record(what(s, "failedToShow") + " message=" + d.message);
                fire(s, &AdListeners::onFailedToShow, d.message);
                break;
            case Deferred::FailedToLoad:
                record(what(s, "failedToLoad") + " message=" + d.message);
                fire(s, &AdListeners::onFailedToLoad, d.message);
                break;
            case Deferred::Closed:
                record(what(s, "closed"));
                fire(s, &AdListeners::onClosed);
                break;
        }
    }

    // Moves one advert on by one update: first the load result, then the queued events, then the
    // close. A listener may destroy the advert at any of these points, hence the repeated checks
    // of `alive`.
    void step(const std::shared_ptr<AdSlot>& s) {
        // A load started by a listener during this update carries the current count and so waits
        // for the next one, even with a load time of 0.
        if (s->load == LoadState::Loading && s->loadStartedIn < updates && now >= s->loadDue) {
            if (s->loadWillSucceed) {
                s->load = LoadState::Loaded;
                if (s->kind == AdKind::Banner) s->hasContent = true;
                record(what(*s, "loaded"));
                // The listener goes first, so a new banner that it hides or destroys is not
                // announced as shown.
                fire(*s, &AdListeners::onLoaded);
                announceBanner(*s);
            } else {
                failLoad(s);
            }
        }

        // Only what was queued before this update; listeners may queue more for the next one.
        std::vector<Deferred> due;
        // Due entries are moved out in their order before any is delivered, because a listener may
        // add to this same queue.
        for (auto it = s->deferred.begin(); it != s->deferred.end();) {
            if (it->queuedIn < updates) {
                due.push_back(std::move(*it));
                it = s->deferred.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& d : due) {
            if (!s->alive) return;
            deliver(*s, d);
        }

        // An advert shown during this update stays up until at least the next one, even when
        // shownSeconds is 0.
        if (!s->alive || s->show == ShowState::None || s->shownIn >= updates) return;
        if (s->show == ShowState::Showing && now < s->closeDue) return;
        // Reset before the listeners run, so that they can load or show again, and another advert
        // may already take the screen.
        s->show = ShowState::None;
        if (s->kind == AdKind::Rewarded && config.rewardGranted) {
            // Copied, because the listener may replace the configuration it came from.
            Reward reward = config.reward;
            std::ostringstream amount;
            amount << reward.amount;
            record(what(*s, "earnedReward") + " type=" + reward.type + " amount=" + amount.str());
            events::emit("advert", "reward earned unit=" + s->unit + " type=" + reward.type +
                                       " amount=" + amount.str());
            fire(*s, &AdListeners::onEarnedReward, reward);
            // If the reward listener destroyed the advert, no close is recorded or reported.
            if (!s->alive) return;
        }
        record(what(*s, "closed"));
        events::emit("advert", std::string(kindName(s->kind)) + " closed unit=" + s->unit);
        fire(*s, &AdListeners::onClosed);
    }

    void update(double dt) {
        // A negative or non-finite step counts as no time, yet the update count still goes up, so
        // queued events are delivered.
        if (!std::isfinite(dt) || dt < 0) dt = 0;
        now += dt;
        ++updates;

        std::vector<PendingInit> ready;
        for (auto it = inits.begin(); it != inits.end();) {
            if (it->queuedIn < updates && now >= it->due) {
                // Moved out first, since a completion callback may call initialize() and grow the
                // list.
                ready.push_back(std::move(*it));
                it = inits.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& init : ready) {
            // Set before the callback, so initialized() is already true inside it.
            initialized = true;
            record("initialize.complete");
            if (!init.onComplete) continue;
            try {
                init.onComplete();
            } catch (const std::exception& e) {
                log::error("advert service initialisation listener failed: ", e.what());
            }
        }

        // A copy: listeners create and destroy adverts; new ones start with the next update.
        auto current = slots;
        for (const auto& s : current)
            if (s->alive) step(s);
    }

    // Cuts the adverts off without history entries, events or listener calls. Objects the game
    // still holds keep their slots, but loading, showing or destroying them then does nothing to
    // the service.
    void dropAll() {
        for (auto& s : slots) s->alive = false;
        slots.clear();
    }
};

// ---------------------------------------------------------------------------------------------
// Requests

AdRequest& AdRequest::addKeyword(std::string keyword) {
    keywords.push_back(std::move(keyword));
    return *this;
}

// A key given twice keeps the later value.
AdRequest& AdRequest::addExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
}

// Only the exact value "1" counts; a missing key or a value such as "true" gives false.
bool AdRequest::nonPersonalised() const {
    auto it = extras.find("npa");
    return it != extras.end() && it->second == "1";
}

// ---------------------------------------------------------------------------------------------
// Advert objects

namespace detail {

AdObject::AdObject(AdKind kind, std::string unitId, AdSize size, AdPosition position)
    : slot_(std::make_shared<AdSlot>()) {
    slot_->kind = kind;
    slot_->unit = std::move(unitId);
    slot_->size = size;
    slot_->position = position;
    auto& impl = *AdService::instance().impl_;
    std::string entry = what(*slot_, "create");
    if (kind == AdKind::Banner) {
        entry += std::string(" size=") + sizeName(size) +
                 (position == AdPosition::Top ? " position=top" : " position=bottom");
    }
    impl.record(std::move(entry));
    // Appended at the end, so the list runs from oldest to newest; shownBanner() relies on this
    // order.
    impl.slots.push_back(slot_);
}

// Does nothing further if the advert was destroyed by hand before.
AdObject::~AdObject() { destroy(); }

const std::string& AdObject::unitId() const { return slot_->unit; }
AdListeners& AdObject::listeners() { return slot_->listeners; }

void AdObject::load(const AdRequest& request) {
    // A local copy: a listener called from inside load() may destroy this object.
    auto slot = slot_;
    AdService::instance().impl_->load(slot, request);
}

// False again once the advert has been shown, because showing uses up the load.
bool AdObject::isLoaded() const { return slot_->alive && slot_->load == LoadState::Loaded; }

void AdObject::destroy() { AdService::instance().impl_->destroy(slot_); }

}  // namespace detail

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : AdObject(AdKind::Banner, std::move(unitId), size, position) {}
BannerView::~BannerView() = default;

// Before the first successful load this only notes the wish, and the banner appears when content
// arrives. Since `visible` starts as true, a banner needs no show() unless it was hidden.
void BannerView::show() {
    if (!slot_->alive) return;
    auto& impl = *AdService::instance().impl_;
    impl.record(what(*slot_, "show"));
    slot_->visible = true;
    impl.announceBanner(*slot_);
}

void BannerView::hide() {
    if (!slot_->alive) return;
    auto& impl = *AdService::instance().impl_;
    impl.record(what(*slot_, "hide"));
    slot_->visible = false;
    impl.announceBanner(*slot_);
}

bool BannerView::isShowing() const { return AdService::instance().impl_->bannerOnShow(*slot_); }

// Size and position have no effect here; the service reads them for banners only.
InterstitialAd::InterstitialAd(std::string unitId)
    : AdObject(AdKind::Interstitial, std::move(unitId), AdSize::SmartBanner, AdPosition::Top) {}
InterstitialAd::~InterstitialAd() = default;
void InterstitialAd::show() { AdService::instance().impl_->showFullScreen(slot_); }

RewardedAd::RewardedAd(std::string unitId)
    : AdObject(AdKind::Rewarded, std::move(unitId), AdSize::SmartBanner, AdPosition::Top) {}
RewardedAd::~RewardedAd() = default;
void RewardedAd::show() { AdService::instance().impl_->showFullScreen(slot_); }

// ---------------------------------------------------------------------------------------------
// The service

AdService::AdService() : impl_(std::make_unique<Impl>()) {}
AdService::~AdService() = default;

AdService& AdService::instance() {
    // Never destroyed: advert objects held in other statics may go after it at exit.
    static AdService* service = new AdService;
    return *service;
}

// Starts the service afresh with the given configuration. Pending initialisations are dropped
// without their callbacks. The clock and the update count restart together, which is possible
// because nothing that stores either of them stays on the lists.
void AdService::reset(AdServiceConfig config) {
    impl_->dropAll();
    Impl& i = *impl_;
    i.config = std::move(config);
    i.inits.clear();
    i.now = 0;
    i.updates = 0;
    i.initialized = false;
    i.consent.clear();
    i.pauseWhileShowing = false;
    i.history.clear();
    i.inCallDepth = 0;
}

// Loads and shows already under way keep their due times, but the reward settings are read when
// the advert closes, so a change can still reach an advert on show.
void AdService::configure(AdServiceConfig config) { impl_->config = std::move(config); }
const AdServiceConfig& AdService::config() const { return impl_->config; }

// Each call gets its own completion, in a later update, even if the service is initialised
// already.
void AdService::initialize(std::function<void()> onComplete) {
    impl_->record("initialize");
    impl_->inits.push_back({std::move(onComplete),
                            impl_->now + std::max(0.0, impl_->config.initializationSeconds),
                            impl_->updates});
}

bool AdService::initialized() const { return impl_->initialized; }

void AdService::setMediationConsent(std::string adapter, bool consent) {
    impl_->record("mediation.consent adapter=" + adapter + " consent=" + (consent ? "1" : "0"));
    impl_->consent[std::move(adapter)] = consent;
}

// nullopt tells an adapter that was never given an answer from one whose consent was refused.
std::optional<bool> AdService::mediationConsent(std::string_view adapter) const {
    auto it = impl_->consent.find(adapter);
    if (it == impl_->consent.end()) return std::nullopt;
    return it->second;
}

void AdService::setAppPausesWhileAdvertShowing(bool pauses) {
    impl_->record(std::string("option.pauseAppWhileShowing=") + (pauses ? "1" : "0"));
    impl_->pauseWhileShowing = pauses;
}

bool AdService::appPausesWhileAdvertShowing() const { return impl_->pauseWhileShowing; }
// The service pauses nothing itself; this is the answer for whoever runs the app's loop.
bool AdService::appShouldPause() const { return impl_->pauseWhileShowing && fullScreenAdvertShowing(); }

void AdService::update(double realSeconds) { impl_->update(realSeconds); }

bool AdService::fullScreenAdvertShowing() const { return impl_->fullScreenShowing() != nullptr; }

bool AdService::bannerShowing() const { return shownBanner().has_value(); }

std::optional<ShownBanner> AdService::shownBanner() const {
    // The newest banner on show is the one drawn on top.
    for (auto it = impl_->slots.rbegin(); it != impl_->slots.rend(); ++it)
        if (impl_->bannerOnShow(**it)) return ShownBanner{(*it)->unit, (*it)->size, (*it)->position};
    return std::nullopt;
}

bool AdService::closeShownAdvert() {
    for (auto& s : impl_->slots) {
        if (s->alive && s->show == ShowState::Showing) {
            impl_->record(what(*s, "close"));
            // The close itself is left to step(), so an advert closed this way grants its reward
            // and reports its close just as one whose time ran out.
            s->show = ShowState::Closing;
            return true;
        }
    }
    return false;
}

bool AdService::clickShownAdvert() {
    // A full-screen advert takes the click ahead of any banner, and stays open afterwards.
    for (auto& s : impl_->slots) {
        if (s->alive && s->show == ShowState::Showing) {
            impl_->record(what(*s, "click"));
            s->deferred.push_back({Deferred::LeavingApplication, {}, impl_->updates});
            return true;
        }
    }
    for (auto it = impl_->slots.rbegin(); it != impl_->slots.rend(); ++it) {
        AdSlot& s = **it;
        if (!impl_->bannerOnShow(s)) continue;
        impl_->record(what(s, "click"));
        // All three carry the same update count, so they arrive together in a later update, in
        // this order.
        for (auto w : {Deferred::Opening, Deferred::LeavingApplication, Deferred::Closed})
            s.deferred.push_back({w, {}, impl_->updates});
        return true;
    }
    return false;
}

// A reference to the live list: later calls add to it and clearHistory() empties it, so copy it to
// keep a snapshot.
const std::vector<std::string>& AdService::history() const { return impl_->history; }
void AdService::clearHistory() { impl_->history.clear(); }

}  // namespace rr::ads
