#pragma once

#include <QQuickItem>
