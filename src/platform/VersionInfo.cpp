#include "platform/VersionInfo.h"

#include <QCoreApplication>

#include "VororVersion.h"

QString VersionInfo::versionNumber()
{
    return QStringLiteral("%1.%2.%3")
        .arg(VOROR_VERSION_MAJOR)
        .arg(VOROR_VERSION_MINOR)
        .arg(VOROR_VERSION_REVISION);
}

QString VersionInfo::legalNotice()
{
    return QStringLiteral("Copyright (C) Rired Software");
}

QString VersionInfo::companyName()
{
    const QString name = QCoreApplication::organizationName();
    return name.isEmpty() ? QStringLiteral("Rired Software") : name;
}
