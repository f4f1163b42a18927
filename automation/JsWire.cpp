#include "automation/JsWire.h"

QDataStream &operator<<(QDataStream &s, const TJsValue &v)
{
    return s << quint8(v.Kind) << v.Number << v.Text;
}

QDataStream &operator>>(QDataStream &s, TJsValue &v)
{
    quint8 kind = 0;
    s >> kind >> v.Number >> v.Text;
    v.Kind = kind <= quint8(TJsValue::TKind::Error) ? TJsValue::TKind(kind) : TJsValue::TKind::Undefined;
    return s;
}

QDataStream &operator<<(QDataStream &s, const TJsRun &r)
{
    return s << r.Stopped << r.OutOfMemory << r.Error << r.Message << r.Stack;
}

QDataStream &operator>>(QDataStream &s, TJsRun &r)
{
    return s >> r.Stopped >> r.OutOfMemory >> r.Error >> r.Message >> r.Stack;
}

qsizetype JsFrameSize(const QByteArray &buffer)
{
    if (buffer.size() < qsizetype(sizeof(quint32)))
        return 0;
    quint32 length = 0;
    QDataStream(buffer) >> length;
    if (length == 0 || length > MaxJsFrame)
        return -1;
    const qsizetype whole = qsizetype(sizeof(quint32)) + length;
    return buffer.size() >= whole ? whole : 0;
}
