#!/bin/sh
# Prints "EXPORTS OK" when the module's dynamic symbol table defines GetRootObject and otherwise
# only symbols of namespace VQX; lists the offending symbols otherwise.
nm=$1
module=$2
symbols=$("$nm" -D --defined-only "$module" | awk '{print $NF}' | c++filt) || exit 1
echo "$symbols" | grep -qx 'GetRootObject' || { echo "GetRootObject missing"; exit 1; }
others=$(echo "$symbols" | grep -vx 'GetRootObject' | grep -v 'VQX::')
if [ -n "$others" ]; then
    echo "$others"
    exit 1
fi
echo "EXPORTS OK"
