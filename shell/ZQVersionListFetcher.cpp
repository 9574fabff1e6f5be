/*
 * Runs each fetch as a Transfer held in transfers_ and driven by the signals of its network reply.
 * The redirect, header, data and timer handlers can refuse it, which only notes a reason and
 * aborts the reply; the finished handler then logs the reason or judges the reply. Both ways lead
 * to finish(), which posts the call of `done` to the event loop, and that later turn takes the
 * Transfer off the list. abortAll() empties the list first, so a call already posted finds nothing
 * to report.
 */
#include "shell/ZQVersionListFetcher.hpp"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "platform/Log.hpp"

namespace {
constexpr int kMaxRedirects = 5;  // a version list needs one at most
}  // namespace

// Held by unique_ptr so that its address stays the same while transfers_ grows; the signal
// handlers keep plain pointers to it.
struct ZQVersionListFetcher::Transfer {
  QPointer<QNetworkReply> reply;
  QTimer timer;
  kh::Bytes received;
  std::function<void(std::optional<kh::Bytes>)> done;
  std::string failure;  // set when we end the transfer ourselves
  bool finished = false;
  std::optional<kh::Bytes> result;
};

ZQVersionListFetcher::ZQVersionListFetcher(double timeoutSeconds)
    : timeoutSeconds_(timeoutSeconds), network_(std::make_unique<QNetworkAccessManager>()) {}

ZQVersionListFetcher::~ZQVersionListFetcher() {
  abortAll();
}

bool ZQVersionListFetcher::isAllowedAddress(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "https") return true;
  if (scheme != "http") return false;
  const QString host = url.host();
  return host.compare("localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

void ZQVersionListFetcher::fetch(const std::string& address,
                                 std::function<void(std::optional<kh::Bytes>)> done) {
  auto owned = std::make_unique<Transfer>();
  Transfer* transfer = owned.get();
  transfer->done = std::move(done);
  // Listed before the address is checked, because finish() reports only transfers it can find in
  // the list.
  transfers_.push_back(std::move(owned));

  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!isAllowedAddress(url)) {
    kh::log("The update check's address \"" + address +
            "\" is not an https address. Not fetching.");
    finish(transfer, std::nullopt);
    return;
  }
  QNetworkRequest request(url);
  // Qt stops at each redirect until redirectAllowed() is emitted, which gives the handler below
  // its say before the new address is contacted.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = network_->get(request);
  transfer->reply = reply;

  const auto fail = [transfer](std::string why) {
    // The first reason stands; later ones are ignored.
    if (!transfer->reply || !transfer->failure.empty()) return;
    transfer->failure = std::move(why);
    transfer->reply->abort();  // finished follows
  };
  QObject::connect(reply, &QNetworkReply::redirected, reply, [transfer, fail](const QUrl& to) {
    const QUrl from = transfer->reply->url();
    const bool lessSafe = from.scheme().toLower() == "https" && to.scheme().toLower() != "https";
    if (!isAllowedAddress(to) || lessSafe)
      fail("a redirect to " + to.toString().toStdString());
    else
      emit transfer->reply->redirectAllowed();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [transfer, fail] {
    const QVariant length = transfer->reply->header(QNetworkRequest::ContentLengthHeader);
    // Refuses an announced length before the body is read. Exactly 65,536 bytes still pass, and a
    // reply without a length is left to the count below.
    if (length.isValid() && length.toLongLong() > static_cast<qint64>(kMaxReplyBytes))
      fail("a reply of " + std::to_string(length.toLongLong()) + " bytes");
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer, fail] {
    const QByteArray chunk = transfer->reply->readAll();
    // Checked before the bytes are added, so `received` never grows past the limit.
    if (transfer->received.size() + static_cast<std::size_t>(chunk.size()) > kMaxReplyBytes) {
      fail("a reply of more than " + std::to_string(kMaxReplyBytes) + " bytes");
      return;
    }
    transfer->received.insert(transfer->received.end(), chunk.begin(), chunk.end());
  });
  QObject::connect(reply, &QNetworkReply::finished, network_.get(), [this, transfer, address] {
    QNetworkReply* r = transfer->reply;
    if (!r) return;
    // Looked at first, because abort() also sets an error on the reply and the true reason would
    // be logged as a plain fetch failure.
    if (!transfer->failure.empty()) {
      kh::log("The update check refused " + transfer->failure + " from " + address + ".");
      return finish(transfer, std::nullopt);
    }
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only 200 will do: a 204, for one, is no network error but brings no list.
    if (r->error() != QNetworkReply::NoError || status != 200) {
      kh::log("The update check could not fetch " + address + " (" +
              r->errorString().toStdString() + ").");
      return finish(transfer, std::nullopt);
    }
    const QByteArray rest = r->readAll();
    if (transfer->received.size() + static_cast<std::size_t>(rest.size()) > kMaxReplyBytes) {
      kh::log("The update check refused a reply of more than 64 KiB from " + address + ".");
      return finish(transfer, std::nullopt);
    }
    transfer->received.insert(transfer->received.end(), rest.begin(), rest.end());
    finish(transfer, std::move(transfer->received));
  });

  // Started once and not renewed by arriving data, so the limit covers the whole fetch with its
  // redirects. 0.3 s becomes 300 ms.
  transfer->timer.setSingleShot(true);
  QObject::connect(&transfer->timer, &QTimer::timeout, reply, [transfer, fail, this] {
    fail("a reply slower than " + std::to_string(static_cast<int>(timeoutSeconds_)) + " s");
  });
  transfer->timer.start(static_cast<int>(timeoutSeconds_ * 1000.0));
}

void ZQVersionListFetcher::finish(Transfer* transfer, std::optional<kh::Bytes> bytes) {
  if (transfer->finished) return;
  transfer->finished = true;
  transfer->timer.stop();
  if (transfer->reply) {
    transfer->reply->disconnect();
    // Deleted later, since this may be running inside one of the reply's own signals.
    transfer->reply->deleteLater();
  }
  transfer->result = std::move(bytes);
  // Told on a turn of its own, outside the network code's signals: `done` may
  // run a modal alert, or end the program. abortAll() in between cancels it.
  QTimer::singleShot(0, network_.get(), [this, transfer] {
    // The pointer is only compared, as the Transfer may be gone by now.
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [transfer](const auto& t) { return t.get() == transfer; });
    if (it == transfers_.end()) return;
    // Taken off the list before `done` runs, so `done` may start another fetch or abort the rest.
    // No member is used after that call.
    std::unique_ptr<Transfer> owned = std::move(*it);
    transfers_.erase(it);
    if (owned->done) owned->done(std::move(owned->result));
  });
}

void ZQVersionListFetcher::abortAll() {
  std::vector<std::unique_ptr<Transfer>> ending = std::move(transfers_);
  transfers_.clear();
  for (auto& transfer : ending) {
    transfer->done = nullptr;
    transfer->timer.stop();
    if (QNetworkReply* reply = transfer->reply) {
      // Disconnected before abort(), which would otherwise emit finished and bring the handler in
      // to log a failure.
      reply->disconnect();
      reply->abort();
      reply->deleteLater();
    }
  }
}
