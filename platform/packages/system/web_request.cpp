/*
 * Runs HTTP GETs on one background thread and passes results back through a State shared by the
 * request and the worker. get() checks the address, queues the State and wakes the worker, which
 * turns it into a curl transfer, gathers the body in onBody() and closes it in finish(); from then
 * on the getters show the outcome. Cancelling travels the same way: the request's destructor sets
 * a flag and wakes the worker. The queue and the stop flag are guarded by a mutex, while the table
 * of running transfers belongs to the worker thread.
 */
#include "platform/packages/system/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/packages/system/web_address.h"

namespace rr {

// Owned jointly by the WebRequest and the worker, so it survives whichever lets go first. The
// address, timeout and cap are set before it is queued and stay fixed; `cancelled` carries word to
// the worker and `done` carries it back.
struct WebRequest::State {
    std::string url;
    long timeoutMs = 10000;
    size_t maxBody = 4096;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    // Written by the worker while running; read elsewhere only once `done` is set.
    std::string body;
    size_t received = 0;
    bool truncated = false;
    bool ok = false;
    int status = 0;
    std::string error;
    // curl writes here through a plain pointer, so the buffer must live as long as the transfer;
    // the entry in active_ sees to that.
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {
using State = WebRequest::State;

// Ends a request, on the worker or, for one that was never queued, on the calling thread. `done`
// must be stored last: its release pairs with the acquire in isDone(), which makes the fields
// written before it visible to the reader.
void finish(State& s, bool ok, std::string error) {
    s.ok = ok;
    s.error = std::move(error);
    if (!s.ok) log::debug("web request ", printableAddress(s.url), " failed: ", s.error);
    s.done.store(true, std::memory_order_release);
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& s = *static_cast<State*>(user);
    size_t length = size * count;
    s.received += length;
    // The body never grows past the cap, so the subtraction can't wrap. With a cap of 4096 and
    // 4000 bytes held, a block of 1000 keeps 96, counts all 1000 as received and stops the
    // transfer.
    size_t keep = std::min(length, s.maxBody - s.body.size());
    s.body.append(data, keep);
    if (keep < length) {
        // Enough read: stop the transfer rather than pull in a body we would throw away.
        s.truncated = true;
        // Returning less than the block's length makes curl end with CURLE_WRITE_ERROR, which
        // complete() tells apart from a real failure by `truncated`.
        return 0;
    }
    return length;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<State*>(user)->cancelled.load() ? 1 : 0;
}

// Loopback never goes through a proxy, whatever the environment says.
std::string noProxyList() {
    // An explicit list replaces the one curl would read from the environment, so that one is
    // appended here. The lower-case variable wins when both are set.
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

// Set once the worker has shut down at exit; constant-initialised, so it outlives every static.
std::atomic<bool> workerGone{false};

// One thread drives every transfer through a curl multi handle, so requests cost no thread each,
// and at exit there is exactly one thread to stop and join.
class Worker {
public:
    static Worker& instance() {
        static Worker worker;
        return worker;
    }

    bool submit(std::shared_ptr<State> s) {
        if (!multi_) return false;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(s));
        }
        // A wakeup sent while the worker isn't polling makes its next poll return at once, so a
        // request queued just after the worker emptied the queue isn't left waiting.
        curl_multi_wakeup(multi_);
        return true;
    }

    void wake() {
        if (multi_) curl_multi_wakeup(multi_);
    }

private:
    Worker() {
        // Initialising here, inside the static's construction, makes the TLS library's exit
        // handlers run after this destructor has joined the thread.
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log::error("web requests unavailable: the transfer library did not initialise");
            return;
        }
        globalInit_ = true;
        multi_ = curl_multi_init();
        if (!multi_) {
            log::error("web requests unavailable: no transfer handle");
            return;
        }
        noProxy_ = noProxyList();
        // Started last, because run() uses the multi handle and the proxy list without a lock.
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        // Set before the join so that requests made or dropped from now on stay away from this
        // object. The thread must have ended before the multi handle is cleaned up, as it uses
        // that handle until its last step.
        workerGone.store(true);
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stopping_ = true;
            }
            curl_multi_wakeup(multi_);
            thread_.join();
        }
        if (multi_) curl_multi_cleanup(multi_);
        if (globalInit_) curl_global_cleanup();
    }

    void start(std::shared_ptr<State> s) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            finish(*s, false, "could not create a transfer");
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, s->url.c_str());
        // Keeps curl from using signals for timeouts, which don't mix with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Covers the whole transfer, redirects and body included, not each step of it.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, s->timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s->timeoutMs);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy_.c_str());
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "RefineryRun/0.1");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, s.get());
        // curl calls the progress function only when progress is switched on, which this 0 does.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, s.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, s->errorBuffer);
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            finish(*s, false, "could not start the transfer");
            return;
        }
        // Keeps the State alive while curl holds raw pointers into it, even if the caller has
        // dropped the request.
        active_.emplace(easy, std::move(s));
    }

    void drop(CURL* easy) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }

    void complete(CURL* easy, State& s, CURLcode rc) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        s.status = static_cast<int>(status);
        // A write error after the cap was reached is our own stop, so it counts as transferred and
        // the HTTP status decides the outcome.
        bool transferred = rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && s.truncated);
        if (!transferred) {
            std::string why = curl_easy_strerror(rc);
            if (s.errorBuffer[0]) why += std::string(": ") + s.errorBuffer;
            finish(s, false, std::move(why));
        } else if (status < 200 || status >= 400) {
            finish(s, false, "HTTP status " + std::to_string(status));
        } else {
            finish(s, true, {});
        }
    }

    void run() {
        while (true) {
            std::vector<std::shared_ptr<State>> incoming;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                // Takes the whole queue in one swap, so the lock isn't held while transfers are
                // set up.
                incoming.swap(queue_);
            }
            for (auto& s : incoming) {
                if (s->cancelled) finish(*s, false, "cancelled");
                else start(std::move(s));
            }
            // Cancelled transfers are removed before curl runs again. The handle is dropped before
            // the entry is erased, since curl may use the State until then.
            for (auto it = active_.begin(); it != active_.end();) {
                if (it->second->cancelled) {
                    drop(it->first);
                    finish(*it->second, false, "cancelled");
                    it = active_.erase(it);
                } else {
                    ++it;
                }
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active_.find(msg->easy_handle);
                if (it == active_.end()) continue;
                CURLcode rc = msg->data.result;
                // complete() reads the status from the handle, so it has to come before drop()
                // frees it.
                complete(it->first, *it->second, rc);
                drop(it->first);
                active_.erase(it);
            }
            // Sleeps until a socket is ready, a wakeup arrives or a second has passed.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Requests still running or queued at exit are finished as failed, so a holder polling
        // isDone() doesn't wait forever.
        for (auto& [easy, s] : active_) {
            drop(easy);
            finish(*s, false, "cancelled: the game is closing");
        }
        active_.clear();
        std::lock_guard lock(mutex_);
        for (auto& s : queue_) finish(*s, false, "cancelled: the game is closing");
        queue_.clear();
    }

    bool globalInit_ = false;
    CURLM* multi_ = nullptr;
    std::string noProxy_;
    std::thread thread_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::shared_ptr<State>> queue_;
    std::unordered_map<CURL*, std::shared_ptr<State>> active_;  // worker thread only
};

long timeoutMilliseconds(double seconds) {
    // Written as a negated test so that NaN, for which every comparison is false, also gets the
    // default.
    if (!(seconds > 0)) seconds = 10;
    // 2.5 s gives 2500 ms and two hours are cut to one. 0.0001 s rounds to 0 and is raised to 1,
    // because curl takes 0 as no time limit.
    return static_cast<long>(std::clamp(std::llround(seconds * 1000.0), 1LL, 3600000LL));
}
}  // namespace

WebRequest::WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::shared_ptr<WebRequest> WebRequest::get(std::string url, double timeoutSeconds,
                                            size_t maxBodyBytes) {
    auto s = std::make_shared<State>();
    s->url = std::move(url);
    s->timeoutMs = timeoutMilliseconds(timeoutSeconds);
    s->maxBody = maxBodyBytes;
    std::shared_ptr<WebRequest> request(new WebRequest(s));
    // Failures come back as a request that is already done, so the caller gets a usable pointer
    // and polls it like any other.
    if (std::string problem = webAddressProblem(s->url); !problem.empty()) {
        // workerGone is tested first, so the worker isn't touched once its destructor has begun.
        // Otherwise the first accepted address creates the worker.
        finish(*s, false, "refused: " + problem);
    } else if (workerGone || !Worker::instance().submit(s)) {
        finish(*s, false, "web requests are unavailable");
    }
    return request;
}

WebRequest::~WebRequest() {
    if (state_->done.load(std::memory_order_acquire)) return;
    // The flag is set before the wakeup, so the worker finds it on its next pass. The State itself
    // stays with the worker until the transfer is removed.
    state_->cancelled.store(true);
    if (!workerGone) Worker::instance().wake();
}

const std::string& WebRequest::url() const { return state_->url; }
bool WebRequest::isDone() const { return state_->done.load(std::memory_order_acquire); }
// Each result getter asks isDone() first; until it is true the worker may still be writing the
// field behind it.
bool WebRequest::succeeded() const { return isDone() && state_->ok; }
int WebRequest::httpStatus() const { return isDone() ? state_->status : 0; }
std::string WebRequest::error() const { return isDone() ? state_->error : std::string(); }
std::string WebRequest::body() const { return isDone() ? state_->body : std::string(); }
size_t WebRequest::bytesReceived() const { return isDone() ? state_->received : 0; }
bool WebRequest::truncated() const { return isDone() && state_->truncated; }

}  // namespace rr
