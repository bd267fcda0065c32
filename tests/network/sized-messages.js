// A WebSocket server that sends each client one message, as the path asks: /SIZE/FRAGMENTS, binary, or
// /SIZE/FRAGMENTS/text. It prints its port, then the path and the close code of each connection that ends.
const { WebSocketServer } = require("ws");

const server = new WebSocketServer({ host: "127.0.0.1", port: 0, perMessageDeflate: false });
server.on("listening", () => console.log(server.address().port));
server.on("connection", (socket, request) => {
    socket.on("close", (code) => console.log(`${request.url} ${code}`));
    socket.on("error", () => {});
    const [size, fragments, kind] = request.url.split("/").slice(1);
    const message = Buffer.alloc(Number(size), "m");
    const piece = Math.ceil(size / fragments);
    for (let at = 0; at < size; at += piece) {
        socket.send(message.subarray(at, at + piece), { binary: kind !== "text", fin: at + piece >= size });
    }
});
