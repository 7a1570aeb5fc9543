/*
 * Fetches http and https addresses on one background thread. HttpClient::Get checks the request,
 * starts the worker if there is none yet, and queues a Transfer; Worker::Run takes it from the
 * queue, drives it through curl's multi interface and publishes the Response in the shared
 * operation. The mutex guards just the queue and the stop flag, as curl's transfers are touched by
 * the network thread alone. Completions run on that thread, except when Get itself refuses a
 * request: then they run on the caller's thread before Get returns.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/curl_library.h"

namespace rb::net {

// A picture gets 20 seconds in total and 8 * 1024 * 1024 = 8388608 bytes; its other limits, and
// all limits of other kinds, keep the defaults of Limits.
Limits LimitsFor(BodyKind kind) {
  Limits l;
  if (kind == BodyKind::Picture) {
    l.total = std::chrono::milliseconds(20000);
    l.maxBytes = 8 * 1024 * 1024;
  }
  return l;
}

bool IsFetchableUrl(const std::string& url) {
  // The unsigned type matters: as negative chars, bytes from 0x80 up would compare below 0x20 and
  // be refused.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  auto starts = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

namespace {

// One request in flight. Curl keeps raw pointers to this object, its error buffer and its header
// list, so it must stay at one address until Release has run.
struct Transfer {
  OperationRef op;
  HttpClient::Completion onDone;
  Request request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {0};
  bool tooLarge = false;
  std::string body;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string& body = t->body;
  // A body of exactly maxBytes is accepted; one byte more aborts. The flag tells Outcome why,
  // since curl reports just a write error.
  if (body.size() + n > t->request.limits.maxBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  body.append(data, n);
  return n;
}

// Progress callback: lets a cancelled request stop in the middle of a transfer.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->op->cancelled() ? 1 : 0;
}

}  // namespace

// The network thread: one curl multi handle that runs every transfer side by side.
struct HttpClient::Worker {
  const CurlLibrary& curl;
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> queued;
  bool stopping = false;
  CURLM* multi = nullptr;
  std::thread thread;

  explicit Worker(const CurlLibrary& library) : curl(library) {
    // The multi handle must exist before the thread starts, because Run uses it at once.
    multi = curl.multi_init();
    thread = std::thread([this] { Run(); });
  }
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    // Cuts short the wait in Run, so the join need not sit out the poll timeout. The multi handle
    // is freed after the join, when nothing uses it any more.
    curl.multi_wakeup(multi);
    thread.join();
    curl.multi_cleanup(multi);
  }

  void Add(std::unique_ptr<Transfer> t) {
    {
      std::lock_guard lock(mutex);
      queued.push_back(std::move(t));
    }
    curl.multi_wakeup(multi);
  }

  static void Finish(Transfer& t, Response r) {
    // The body is handed over on success only; after an HTTP 404, for example, the received page
    // is dropped.
    if (r.ok) r.body = std::move(t.body);
    t.op->response_ = std::move(r);
    // The release store comes after the response is written, so a thread that sees done with an
    // acquire load also sees the whole response. The callback comes last and finds the operation
    // finished.
    t.op->done_.store(true, std::memory_order_release);
    if (t.onDone) t.onDone(t.op);
  }

  bool Start(Transfer& t) {
    CURL* e = curl.easy_init();
    if (!e) return false;
    t.easy = e;
    const Limits& l = t.request.limits;
    curl.easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsFetchableUrl sees just the first address; this holds redirects to the same two schemes.
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, l.maxRedirects > 0 ? 1L : 0L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(l.maxRedirects));
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(l.connect.count()));
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(l.total.count()));
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBytes));
    curl.easy_setopt(e, CURLOPT_USERAGENT, "ramblast");
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // Progress is called only while this option is 0.
    curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl.easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    // An empty "Expect:" header keeps curl from waiting for a 100-continue answer.
    if (!t.request.expect100Continue) t.headers = curl.slist_append(t.headers, "Expect:");
    if (t.headers) curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return curl.multi_add_handle(multi, e) == CURLM_OK;
  }

  Response Outcome(Transfer& t, CURLcode code) const {
    Response r;
    curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    const std::string& url = t.request.url;
    // The specific causes come before curl's code, because an abort by Progress or WriteBody also
    // arrives as a curl error. Status 404 fails with "HTTP 404", while a 302 that was not followed
    // counts as ok.
    if (t.op->cancelled()) {
      r.error = "GET " + url + ": cancelled";
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "GET " + url + ": the body is larger than " + std::to_string(t.request.limits.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.error = "GET " + url + ": " + (t.errorText[0] ? std::string(t.errorText) : curl.easy_strerror(code));
    } else if (r.status >= 400) {
      r.error = "GET " + url + ": HTTP " + std::to_string(r.status);
    } else {
      r.ok = true;
    }
    return r;
  }

  // The easy handle leaves the multi handle before it is freed, and the header list goes last
  // because curl does not copy it. Does nothing for a transfer that was never started.
  void Release(Transfer& t) {
    if (t.easy) {
      curl.multi_remove_handle(multi, t.easy);
      curl.easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headers) curl.slist_free_all(t.headers);
    t.headers = nullptr;
  }

  void Run() {
    std::vector<std::unique_ptr<Transfer>> running;
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      bool stop;
      {
        std::lock_guard lock(mutex);
        // Swapping empties the queue in one step, so the lock is not held during network work or
        // callbacks and a callback may queue another request.
        fresh.swap(queued);
        stop = stopping;
      }
      if (stop) {
        // Requests still queued join the running ones, so each gets its cancelled response and its
        // callback too.
        for (auto& t : fresh) running.push_back(std::move(t));
        for (auto& t : running) {
          t->op->Cancel();
          Release(*t);
          Response r;
          r.error = "GET " + t->request.url + ": cancelled";
          Finish(*t, std::move(r));
        }
        return;
      }
      for (auto& t : fresh) {
        if (!Start(*t)) {
          Release(*t);
          Response r;
          r.error = "GET " + t->request.url + ": the request could not be started";
          Finish(*t, std::move(r));
          continue;
        }
        // Moves the pointer, not the Transfer, so the addresses given to curl in Start stay valid.
        running.push_back(std::move(t));
      }
      int still = 0;
      curl.multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* m = curl.multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl.easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        // Copied now because the message is no longer valid once Release removes the handle.
        const CURLcode code = m->data.result;
        auto it = std::find_if(running.begin(), running.end(), [&](const auto& p) { return p.get() == t; });
        if (it == running.end()) continue;
        std::unique_ptr<Transfer> owned = std::move(*it);
        running.erase(it);
        // Outcome reads the status from the easy handle, so it must come before Release.
        Response r = Outcome(*owned, code);
        Release(*owned);
        Finish(*owned, std::move(r));
      }
      // A cancelled transfer that is waiting (no progress callback while idle) is ended here.
      for (auto it = running.begin(); it != running.end();) {
        if ((*it)->op->cancelled()) {
          Release(**it);
          Response r;
          r.error = "GET " + (*it)->request.url + ": cancelled";
          Finish(**it, std::move(r));
          it = running.erase(it);
        } else {
          ++it;
        }
      }
      // Add and the destructor wake this early. Cancelling does not, so with transfers running the
      // wait is at most 100 ms before the flags are looked at again; when idle it is 1000 ms.
      curl.multi_poll(multi, nullptr, 0, running.empty() ? 1000 : 100, nullptr);
    }
  }
};

// The network thread, and libcurl with it, start with the first request.
HttpClient::HttpClient(bool offline) : offline_(offline) {}

// Destroying the worker ends the unfinished requests as cancelled, and waits for their callbacks.
HttpClient::~HttpClient() = default;

OperationRef HttpClient::Get(Request request, Completion onDone) {
  auto op = std::make_shared<HttpOperation>();
  op->url_ = request.url;
  // Finishes the operation at once, without the network thread. It reads request and onDone, so it
  // can be used only before they are moved into the Transfer.
  auto fail = [&](std::string why) {
    op->response_.error = "GET " + request.url + ": " + std::move(why);
    op->done_.store(true, std::memory_order_release);
    if (onDone) onDone(op);
    return op;
  };
  if (offline_) return fail("the game is offline");
  if (!IsFetchableUrl(request.url)) return fail("only http and https addresses are fetched");
  {
    // Lets several threads make the first request together and still start a single worker.
    std::lock_guard lock(workerMutex_);
    if (!worker_) {
      std::string why;
      const CurlLibrary* curl = CurlLibrary::Get(&why);
      if (!curl) return fail(why);
      worker_ = std::make_unique<Worker>(*curl);
    }
  }
  auto t = std::make_unique<Transfer>();
  t->op = op;
  t->onDone = std::move(onDone);
  t->request = std::move(request);
  worker_->Add(std::move(t));
  return op;
}

}  // namespace rb::net
