/*
 * Passes a request from a later start to the instance already running, in one short exchange over
 * a local socket. The sender connects, writes the encoded request and waits for the fixed answer;
 * the listener gathers what arrives on a connection until it decodes, sends that answer and then
 * runs its callback. The sender goes by the answer alone, so a failed connection, a timeout or
 * different bytes all count as not handed over.
 */
#include "app/singleinstance.h"

#include <memory>
#include <optional>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

namespace flarecal {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 5000;

}  // namespace

bool HandToRunningInstance(const std::string &socketName, const InstanceRequest &request)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketName));
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    const std::string bytes = EncodeInstanceRequest(request);
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(kAnswerMs)) {
        return false;
    }
    QByteArray answer;
    // The answer may come in pieces. Each wait has its own kAnswerMs, and a timeout or a closed
    // connection ends the loop with a short answer, which then fails the comparison.
    while (answer.size() < static_cast<qsizetype>(kInstanceAnswer.size()) && socket.waitForReadyRead(kAnswerMs)) {
        answer += socket.readAll();
    }
    return answer.toStdString() == kInstanceAnswer;
}

InstanceServer::InstanceServer(const std::string &socketName, std::function<void(const InstanceRequest &)> onRequest)
    : m_server(new QLocalServer(this)), m_onRequest(std::move(onRequest))
{
    const QString name = QString::fromStdString(socketName);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // No one answered on it (HandToRunningInstance came first): a socket left by a Flarecal
        // that was killed.
        QLocalServer::removeServer(name);
        m_server->listen(name);
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listening() const { return m_server->isListening(); }

void InstanceServer::Accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // One buffer per connection, kept alive by its handler: a request may be spread over
        // several readyRead signals, and decoding starts again from the first byte each time.
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            bool invalid = false;
            const std::optional<InstanceRequest> request =
                DecodeInstanceRequest(std::string_view(received->constData(), static_cast<std::size_t>(received->size())), invalid);
            if (invalid) {
                socket->abort();
                return;
            }
            if (request) {
                socket->write(kInstanceAnswer.data(), static_cast<qint64>(kInstanceAnswer.size()));
                // Pushes the answer out before the callback runs; otherwise it could sit in the
                // buffer until control is back in the event loop, while the sender's wait runs
                // down.
                socket->flush();
                m_onRequest(*request);
            }
        });
    }
}

}  // namespace flarecal
