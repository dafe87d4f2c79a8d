#pragma once
// The local socket through which a later start of Flarecal on the same data folder hands its
// request to the one running (see form/instance.h).

#include <functional>
#include <string>

#include <QObject>

#include "form/instance.h"

class QLocalServer;

namespace flarecal {

/// Sends `request` to the Flarecal listening on `socketName`; true once it has taken it. False
/// at once when none listens (or one that does not answer within a few seconds).
bool HandToRunningInstance(const std::string &socketName, const InstanceRequest &request);

/// Listens on `socketName` for the requests of later starts, for the life of the program.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    InstanceServer(const std::string &socketName, std::function<void(const InstanceRequest &)> onRequest);
    ~InstanceServer() override;

    /// False when the socket could not be set up: later starts then find the data folder's lock.
    bool Listening() const;

private:
    void Accept();

    QLocalServer *m_server;
    std::function<void(const InstanceRequest &)> m_onRequest;
};

}  // namespace flarecal
