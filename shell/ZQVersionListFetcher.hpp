// ZQVersionListFetcher.hpp: the update check's fetch over Qt's network
// access, asynchronous on the main thread. An address must be https (or http
// to a loopback host, for tests); a redirect must lead to such an address and
// never from https to http; the reply must come whole within the time-out
// and hold at most kMaxReplyBytes. Anything else fails (logged), and
// abortAll() ends every fetch without calling its `done`.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "shell/ZQUpdateChecker.hpp"

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

class ZQVersionListFetcher final : public ZQUpdateChecker::Fetcher {
 public:
  static constexpr std::size_t kMaxReplyBytes = 64 * 1024;
  static constexpr double kDefaultTimeoutSeconds = 20.0;

  explicit ZQVersionListFetcher(double timeoutSeconds = kDefaultTimeoutSeconds);
  ~ZQVersionListFetcher() override;

  void fetch(const std::string& address,
             std::function<void(std::optional<kh::Bytes>)> done) override;
  void abortAll() override;

  /// https with a host, or http to a loopback host.
  static bool isAllowedAddress(const QUrl& url);

 private:
  struct Transfer;
  void finish(Transfer* transfer, std::optional<kh::Bytes> bytes);

  double timeoutSeconds_;
  std::unique_ptr<QNetworkAccessManager> network_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};
