// The browser side of HttpClientFetch.cpp: one fetch per request, with its own time-out and body
// cap, aborted for real when the game drops it. Nothing here calls back into the program: the
// client asks for ended requests at its poll, so callbacks run inside the frame as on the desktop.
mergeInto(LibraryManager.library, {
  $MarimoHttp: {
    next: 1,
    live: {},   // id -> request record, until the client takes or drops it
    ended: [],  // ids in the order their requests ended
  },

  marimo_http_start__deps: ['$MarimoHttp'],
  marimo_http_start: function (method, url, contentType, body, bodyLength, timeoutMs, maxBytes) {
    var id = MarimoHttp.next++;
    var controller = new AbortController();
    var record = { status: 0, kind: 0, message: '', body: null, done: false, timedOut: false, tooLarge: false };
    MarimoHttp.live[id] = record;
    var init = {
      method: UTF8ToString(method),
      signal: controller.signal,
      // The browser follows redirects itself (http and https only); a script cannot count them.
      redirect: 'follow',
      cache: 'no-store',
      credentials: 'omit',
    };
    if (init.method === 'POST') {
      init.body = HEAPU8.slice(body, body + bodyLength);
      init.headers = { 'Content-Type': UTF8ToString(contentType) };
    }
    var timer = setTimeout(function () { record.timedOut = true; controller.abort(); }, timeoutMs);
    record.abort = function () { clearTimeout(timer); controller.abort(); };
    function end(kind, message) {
      if (record.done) return;
      record.done = true;
      clearTimeout(timer);
      record.kind = kind;
      record.message = message || '';
      if (MarimoHttp.live[id] === record) MarimoHttp.ended.push(id);
    }
    fetch(UTF8ToString(url), init).then(async function (response) {
      var chunks = [];
      var ok = response.status >= 200 && response.status < 300;
      var total = 0;
      if (response.body) {
        var reader = response.body.getReader();
        for (;;) {
          var part = await reader.read();
          if (part.done) break;
          if (total + part.value.length > maxBytes) {
            // A success keeps what fits (the rest is not read); anything else that large is an error.
            record.tooLarge = true;
            controller.abort();
            if (!ok) {
              end(2);
              return;
            }
            chunks.push(part.value.subarray(0, maxBytes - total));
            total = maxBytes;
            record.truncated = true;
            break;
          }
          total += part.value.length;
          chunks.push(part.value);
        }
      }
      var all = new Uint8Array(total);
      var at = 0;
      for (var i = 0; i < chunks.length; ++i) { all.set(chunks[i], at); at += chunks[i].length; }
      record.status = response.status;
      record.body = all;
      end(0);
    }).catch(function (error) {
      if (record.timedOut) end(1);
      else if (record.tooLarge) end(2);
      else end(3, String((error && error.message) || error || 'network error'));
    });
    return id;
  },

  // The oldest ended request not taken yet, or 0; it stays first until taken or dropped.
  marimo_http_first_ended__deps: ['$MarimoHttp'],
  marimo_http_first_ended: function () {
    while (MarimoHttp.ended.length) {
      var id = MarimoHttp.ended[0];
      if (MarimoHttp.live[id]) return id;
      MarimoHttp.ended.shift();
    }
    return 0;
  },

  // 0 answered, 1 timed out, 2 answer over the cap, 3 failed (see marimo_http_message).
  marimo_http_kind__deps: ['$MarimoHttp'],
  marimo_http_kind: function (id) { return MarimoHttp.live[id].kind; },
  marimo_http_status__deps: ['$MarimoHttp'],
  marimo_http_status: function (id) { return MarimoHttp.live[id].status; },
  marimo_http_body_length__deps: ['$MarimoHttp'],
  marimo_http_body_length: function (id) {
    var body = MarimoHttp.live[id].body;
    return body ? body.length : 0;
  },
  marimo_http_body_truncated__deps: ['$MarimoHttp'],
  marimo_http_body_truncated: function (id) { return MarimoHttp.live[id].truncated ? 1 : 0; },
  // Copies `length` bytes of the body from `offset` to `to`.
  marimo_http_copy_body__deps: ['$MarimoHttp'],
  marimo_http_copy_body: function (id, offset, length, to) {
    var body = MarimoHttp.live[id].body;
    if (body) HEAPU8.set(body.subarray(offset, offset + length), to);
  },
  marimo_http_message_length__deps: ['$MarimoHttp'],
  marimo_http_message_length: function (id) { return lengthBytesUTF8(MarimoHttp.live[id].message) + 1; },
  marimo_http_copy_message__deps: ['$MarimoHttp'],
  marimo_http_copy_message: function (id, to, capacity) { stringToUTF8(MarimoHttp.live[id].message, to, capacity); },

  // Forgets the request (taken, or dropped by the game), aborting it when it still runs.
  marimo_http_drop__deps: ['$MarimoHttp'],
  marimo_http_drop: function (id) {
    var record = MarimoHttp.live[id];
    if (!record) return;
    delete MarimoHttp.live[id];
    if (!record.done) record.abort();
    var at = MarimoHttp.ended.indexOf(id);
    if (at >= 0) MarimoHttp.ended.splice(at, 1);
  },
});
