// A WebSocket server that sends each client one binary message, as the path asks: /SIZE/FRAGMENTS. It prints its
// port, then the path and the close code of each connection that ends.
const { WebSocketServer } = require("ws");

const server = new WebSocketServer({ host: "127.0.0.1", port: 0, perMessageDeflate: false });
server.on("listening", () => console.log(server.address().port));
server.on("connection", (socket, request) => {
    socket.on("close", (code) => console.log(`${request.url} ${code}`));
    socket.on("error", () => {});
    const [size, fragments] = request.url.split("/").slice(1).map(Number);
    const message = Buffer.alloc(size, "m");
    const piece = Math.ceil(size / fragments);
    for (let at = 0; at < size; at += piece) {
        socket.send(message.subarray(at, at + piece), { binary: true, fin: at + piece >= size });
    }
});
